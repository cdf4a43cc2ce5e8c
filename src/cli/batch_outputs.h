// Writing the output files of a plan (grid, picture, contours, document, report)
// all or nothing, through StagedOutputs.
#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "analysis/analysis_run.h"
#include "cli/batch_plan.h"
#include "ensemble/capture_ensemble.h"
#include "model/plan_elements_geojson.h"
#include "model/problem_state.h"
#include "solvers/window_evaluation.h"

namespace quorlan::cli {

// The picture formats --picture writes, by the file's extension (any case).
enum class PictureFormat { kPng, kSvg, kPdf, kBmp, kEmf };
std::optional<PictureFormat> pictureFormatOf(const std::string& path);
// The formats --ages-picture writes: .png and .svg.
std::optional<PictureFormat> agesPictureTypeOf(const std::string& path);

// The title of the picture's SVG or PDF document: the file name of --open without
// folder and extension; empty, which the picture calls "Untitled", without one.
std::string pictureTitleOf(const BatchPlan& plan);

// Checks every output target before anything is computed, so a run that could
// not write its files fails before spending time on the calculation.
std::optional<std::string> checkOutputTargets(const BatchPlan& plan);

// Writes every output file of the plan; on failure none of them is changed. With
// `zoomed` (--view) the picture and the contours are those of the window. With
// an analysis the picture shows it, --analysis holds it and a report with
// --budget ends with the budget. With `solvedElements`, --write-elements holds each element's discharge. With `realisations`, --probability-map holds their
// maps, --ensemble-statistics and --realization-table their scalars.
// Once `cancel` is set the picture stops drawing at its next contour piece and
// the run fails with kPictureCancelled, writing nothing.
inline constexpr const char* kPictureCancelled = "The picture was cancelled; no file was written.";
std::optional<std::string> writeOutputFiles(const BatchPlan& plan, const ProblemState& state,
                                            const EvaluatedWindow* zoomed = nullptr,
                                            const analysis::AnalysisResult* analysis = nullptr,
                                            const ensemble::EnsembleResult* realisations = nullptr,
                                            const SolvedElementValues* solvedElements = nullptr,
                                            const std::atomic<bool>* cancel = nullptr);

}  // namespace quorlan::cli
