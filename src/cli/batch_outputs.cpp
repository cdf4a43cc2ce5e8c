/*
 * Turns a plan's output paths into files so that either all targets change or none does.
 * writeOutputFiles collects one Output per file, a target path with a closure that writes it, then
 * stages every target, runs the closures on the staging paths and commits. A failure or a set
 * cancel flag along the way returns before the commit, which leaves the targets as they were. The
 * closures keep references and pointers to the caller's plan, state and results, so these have to
 * live until the last closure has run. In the checking and writing functions an empty optional
 * means success, and a string is the message.
 */
#include "cli/batch_outputs.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

#include "analysis/analysis_overlay.h"
#include "analysis/hinge_marks.h"
#include "analysis/transit_time_figure.h"
#include "cli/analysis_geojson.h"
#include "cli/grid_csv.h"
#include "cli/ensemble_csv.h"
#include "cli/probability_csv.h"
#include "cli/staged_outputs.h"
#include "ensemble/probability_overlay.h"
#include "forms/element_results.h"
#include "model/document_file.h"
#include "model/plan_elements_geojson.h"
#include "model/safe_save.h"
#include "output/report.h"
#include "plot/drawing_cancelled.h"
#include "plot/flow_net_annotations.h"
#include "plot/geojson_contours.h"
#include "plot/picture_drawing.h"
#include "plot_qt/picture_files.h"

namespace quorlan::cli {

namespace {

constexpr const char* kTransitTimeDescription = "QUORLAN transit times";

// The extension with its dot, in lower case: "a/Plot.SVG" gives ".svg". A dot before the last
// slash belongs to a folder, so "out.d/grid" gives an empty string, as does a name without a dot.
std::string lowerExtension(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string extension = path.substr(dot);
  // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
  // char of a non-ASCII name can have.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

// The picture in the format its extension names; a zoomed view (--view) or the
// whole state, through the same writers. A PNG is smooth when --smooth or the
// document asks for it.
std::optional<std::string> writePicture(const BatchPlan& plan, const PictureSource& picture,
                                        const AnnotationSettings& annotations, const std::string& path) {
  const int32_t width = plan.pictureWidth;
  const int32_t height = plan.pictureHeight;
  // The format comes from the plan's target, not from `path`, which is the staging path when
  // writeOutputFiles runs this. checkOutputTargets refuses unknown extensions, so PNG is merely
  // the fallback for a plan that was not checked.
  switch (pictureFormatOf(*plan.picturePath).value_or(PictureFormat::kPng)) {
    case PictureFormat::kBmp:
      return writeBitmapPictureFile(picture, path, width, height);
    case PictureFormat::kEmf:
      return writeMetafilePictureFile(picture, path, width, height);
    // These three share writePictureFile, which takes the title and smoothing through its options;
    // the bitmap and metafile writers above get the size alone.
    case PictureFormat::kPng:
    case PictureFormat::kSvg:
    case PictureFormat::kPdf:
      break;
  }
  PictureFileOptions options;
  options.width = width;
  options.height = height;
  options.title = pictureTitleOf(plan);
  options.smooth = plan.smooth || annotations.smoothRendering;
  return writePictureFile(picture, path, options);
}

// The writers say that memory ran out in the system's words, as the last part of
// their message; the command says it as a refusal of the run.
bool ranOutOfMemory(const std::string& message) {
  // Compares the end of the message with the system's own text for ENOMEM. Where that text is
  // "Cannot allocate memory", a message ending in ": Cannot allocate memory." matches. A writer
  // that words or punctuates its ending differently is reported as an ordinary failure.
  return message.ends_with(std::string(": ") + std::strerror(ENOMEM) + ".");
}

std::string notEnoughMemoryToWrite(const std::string& target) {
  return "Not enough memory to write \"" + target + "\"; choose a smaller grid or picture.";
}

// One file to produce. `target` is the final path, used for staging and for messages; `write`
// receives the staging path to fill instead and returns a message on failure.
struct Output {
  std::string target;
  std::function<std::optional<std::string>(const std::string& path)> write;
};

// Builds the list without writing anything; the work happens when writeOutputFiles calls each
// `write`. The closures capture `plan` and `state` by reference and the other arguments as
// pointers, so none of these may end or move before the closures have run.
std::vector<Output> outputsOf(const BatchPlan& plan, const ProblemState& state, const EvaluatedWindow* zoomed,
                              const analysis::AnalysisResult* analysis, const FlowNetOverlay* overlay,
                              const std::atomic<bool>* cancel) {
  std::vector<Output> outputs;
  if (plan.gridPath)
    outputs.push_back({*plan.gridPath, [&state, analysis](const std::string& path) {
                         return saveFileAtomically(path, [&state, analysis](std::ostream& out) {
                           // The grid gets its age column only if the analysis computed ages and
                           // has them at the nodes; otherwise a null pointer leaves it out.
                           const bool aged = analysis != nullptr && analysis->ages && analysis->ages->atNodes;
                           writeGridCsv(state, out, aged ? &analysis->ages->atNodes->age : nullptr);
                           // The stream's state after the last write tells saveFileAtomically
                           // whether the content went through; the other stream writers here end
                           // the same way.
                           return static_cast<bool>(out);
                         });
                       }});
  if (plan.picturePath)
    outputs.push_back({*plan.picturePath, [&plan, &state, zoomed, overlay, cancel](const std::string& path) {
                         // The annotation settings and hinge marks come from the whole state, even
                         // when a zoomed window is drawn.
                         const AnnotationSettings& annotations = state.display.annotations;
                         const std::vector<WorldPoint> hinges = analysis::hingePointMarks(state);
                         // The rivers of a solved plan show where they gain and lose.
                         const std::optional<PlanElementFlows> flows = drawnElementFlows(state);
                         // The plain state is enough when there is nothing to add. A cancel flag
                         // alone already calls for the longer way, because the flag reaches the
                         // drawing through DrawOptions.
                         if (zoomed == nullptr && overlay == nullptr && hinges.empty() && !flows &&
                             cancel == nullptr)
                           return writePicture(plan, state, annotations, path);
                         // The analysis goes on top of the flow net, of the whole domain or the window.
                         const AnnotationExtras extras{hinges, {}};
                         // `drawn` holds the addresses of `extras`, `flows` and the window rather
                         // than copies, so the two locals must stay in scope until writePicture
                         // has returned.
                         DrawOptions drawn;
                         drawn.cancel = cancel;
                         drawn.overlay = overlay;
                         drawn.annotations = &extras;
                         if (flows) drawn.elementFlows = &*flows;
                         if (zoomed != nullptr) drawn.window = &zoomed->window;
                         return writePicture(plan,
                                             flowNetDrawing(zoomed != nullptr ? zoomed->state : state, drawn),
                                             annotations, path);
                       }});
  if (plan.contoursPath)
    outputs.push_back({*plan.contoursPath, [&state, zoomed](const std::string& path) {
                         return saveFileAtomically(path, [&state, zoomed](std::ostream& out) {
                           if (zoomed != nullptr)
                             writeContoursGeoJson(zoomed->state, out, &zoomed->window);
                           else
                             writeContoursGeoJson(state, out);
                           return static_cast<bool>(out);
                         });
                       }});
  if (plan.savePath)
    outputs.push_back(
        {*plan.savePath, [&state](const std::string& path) { return saveDocumentFile(path, state); }});
  // With an analysis the report ends with its block.
  if (plan.reportPath)
    outputs.push_back({*plan.reportPath, [&state, analysis](const std::string& path) {
                         return writeReportFile(state, path, analysis);
                       }});
  // The path alone is not enough: without an analysis, or with one that has no ages, no entry is
  // made and the target stays untouched.
  if (plan.analysis.agesPicturePath && analysis != nullptr && analysis->ages)
    outputs.push_back({*plan.analysis.agesPicturePath, [&plan, analysis](const std::string& path) {
                         const TransitTimeChart chart = analysis::transitTimeChart(*analysis->ages);
                         const PictureDrawing drawing = [&chart](DrawingSurface& surface,
                                                                 const PictureColors& colors) {
                           drawTransitTimeChart(chart, surface, colors);
                         };
                         PictureFileOptions options;
                         // The chart takes its size from the same width and height as the main
                         // picture.
                         options.width = plan.pictureWidth;
                         options.height = plan.pictureHeight;
                         options.title = pictureTitleOf(plan);
                         options.description = kTransitTimeDescription;
                         options.smooth = plan.smooth;
                         return writePictureFile(drawing, path, options);
                       }});
  if (plan.analysis.analysisPath && analysis != nullptr)
    outputs.push_back({*plan.analysis.analysisPath, [&plan, analysis](const std::string& path) {
                         return saveFileAtomically(path, [&](std::ostream& out) {
                           // The analysis file is told whether time markers were asked for, not
                           // their interval.
                           writeAnalysisGeoJson(*analysis, plan.analysis.timeMarkers.has_value(), out);
                           return static_cast<bool>(out);
                         });
                       }});
  return outputs;
}

}  // namespace

// Cuts at the last dot, so "dam.v2.json" gives "dam.v2". A name whose only dot comes first, such
// as ".plan", is kept whole, since cutting there would leave nothing.
std::string pictureTitleOf(const BatchPlan& plan) {
  if (!plan.openPath) return {};
  const std::string name = fileNameOf(*plan.openPath);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Goes by the name alone, so the file need not exist. An unknown or missing extension gives an
// empty optional, which checkOutputTargets turns into a refusal.
std::optional<PictureFormat> pictureFormatOf(const std::string& path) {
  const std::string extension = lowerExtension(path);
  if (extension == ".png") return PictureFormat::kPng;
  if (extension == ".svg") return PictureFormat::kSvg;
  if (extension == ".pdf") return PictureFormat::kPdf;
  if (extension == ".bmp") return PictureFormat::kBmp;
  if (extension == ".emf") return PictureFormat::kEmf;
  return std::nullopt;
}

// Narrows pictureFormatOf to two formats: "ages.PNG" passes, while "ages.pdf" gives an empty
// optional although --picture accepts it.
std::optional<PictureFormat> agesPictureTypeOf(const std::string& path) {
  const std::optional<PictureFormat> format = pictureFormatOf(path);
  if (format == PictureFormat::kPng || format == PictureFormat::kSvg) return format;
  return std::nullopt;
}

// The extension checks come first because they need no file access; then the first target that
// cannot be staged ends the check with its message.
std::optional<std::string> checkOutputTargets(const BatchPlan& plan) {
  if (plan.picturePath && !pictureFormatOf(*plan.picturePath))
    return "--picture \"" + *plan.picturePath +
           "\": unknown picture type (use .png, .svg, .pdf, .bmp or .emf)";
  if (plan.smooth && pictureFormatOf(*plan.picturePath) != PictureFormat::kPng)
    return "--smooth applies to .png pictures only, not \"" + *plan.picturePath + "\"";
  // A trial staging shows a missing folder, a directory as target or a file that
  // may not be written; the staged files go again when `trial` ends.
  StagedOutputs trial;
  // Pointers to the plan's optionals, so that one loop covers every path and skips those not
  // given. A new kind of output needs its entry here too; otherwise a bad target shows up only
  // after the calculation.
  for (const std::optional<std::string>* target :
       {&plan.gridPath, &plan.picturePath, &plan.contoursPath, &plan.savePath, &plan.reportPath,
        &plan.analysis.analysisPath, &plan.ensemble.probabilityMapPath, &plan.ensemble.statisticsPath,
        &plan.ensemble.tablePath, &plan.elements.writeElementsPath, &plan.analysis.agesPicturePath})
    if (*target)
      if (auto error = trial.add(**target)) return error;
  return std::nullopt;
}

std::optional<std::string> writeOutputFiles(const BatchPlan& plan, const ProblemState& state,
                                            const EvaluatedWindow* zoomed,
                                            const analysis::AnalysisResult* analysis,
                                            const ensemble::EnsembleResult* realisations,
                                            const SolvedElementValues* solvedElements,
                                            const std::atomic<bool>* cancel) {
  StagedOutputs staged;
  // outputsOf receives the address of this overlay, so it has to be complete before that call and
  // outlive the closures.
  std::optional<FlowNetOverlay> overlay;
  if (analysis != nullptr && plan.picturePath) overlay = analysis::analysisOverlay(*analysis);
  // The probability maps' contours over the analysis, or alone.
  if (realisations != nullptr && realisations->maps && plan.picturePath) {
    // Without an analysis there is no overlay yet; an empty one lets the probability contours be
    // drawn alone.
    if (!overlay) overlay.emplace();
    ensemble::addProbabilityContours(*realisations->maps, *overlay);
  }
  std::vector<Output> outputs =
      outputsOf(plan, state, zoomed, analysis, overlay ? &*overlay : nullptr, cancel);
  if (plan.elements.writeElementsPath)
    outputs.push_back({*plan.elements.writeElementsPath, [&state, solvedElements](const std::string& path) {
                         return saveFileAtomically(path, [&state, solvedElements](std::ostream& out) {
                           out << elementsGeoJson(state.problem.wells, state.problem.elements, solvedElements);
                           return static_cast<bool>(out);
                         });
                       }});
  if (realisations != nullptr) {
    const EnsembleOptions& e = plan.ensemble;
    // Wraps a stream writer as an Output. `write` is captured by value because the Output is used
    // long after this call has returned.
    const auto csv = [](const std::string& target, std::function<void(std::ostream&)> write) {
      return Output{target, [write](const std::string& path) {
                      return saveFileAtomically(path, [&write](std::ostream& out) {
                        write(out);
                        return static_cast<bool>(out);
                      });
                    }};
    };
    // Realisations without maps make no map file, whereas the statistics and the table need just
    // the scalars.
    if (e.probabilityMapPath && realisations->maps)
      outputs.push_back(csv(*e.probabilityMapPath, [realisations](std::ostream& out) {
        writeProbabilityCsv(*realisations->maps, out);
      }));
    if (e.statisticsPath)
      outputs.push_back(csv(*e.statisticsPath, [realisations](std::ostream& out) {
        writeStatisticsCsv(realisations->scalars, out);
      }));
    if (e.tablePath) {
      // The table is written from a sampler made anew from the varied parameters and correlations,
      // together with the seed, 0 when none was given. Correlations the sampler refuses end the
      // function here, before anything is staged.
      auto sampler = ensemble::Sampler::make(e.varied, e.correlations);
      if (auto* error = std::get_if<std::string>(&sampler)) return "--correlate: " + *error;
      // The sampler moves into the closure because the local one ends with this block. The closure
      // is stored in a std::function, which requires the sampler to be copyable.
      outputs.push_back(csv(*e.tablePath, [realisations, draws = std::get<ensemble::Sampler>(std::move(sampler)),
                                           seed = e.seed.value_or(0)](std::ostream& out) {
        writeRealisationTable(realisations->scalars, draws, seed, out);
      }));
    }
  }
  // Every target is staged before the first file is written, so one that cannot be staged fails
  // the run before time goes into drawing.
  for (const Output& output : outputs)
    if (auto error = staged.add(output.target)) return error;
  // A null flag means the run cannot be cancelled.
  const auto stopped = [cancel] { return cancel != nullptr && cancel->load(); };
  for (const Output& output : outputs) {
    std::optional<std::string> error;
    try {
      error = output.write(staged.stagingPath(output.target));
    } catch (const DrawingCancelled&) {
      // A bitmap or metafile is drawn before its file is opened.
      return kPictureCancelled;
    }
    // A picture cut short inside its save comes back as that save's failure.
    if (stopped()) return kPictureCancelled;
    // Running out of memory gets its own advice, naming the target; other failures go through the
    // staging's explanation, which knows the target as well as the message.
    if (error)
      return ranOutOfMemory(*error) ? notEnoughMemoryToWrite(output.target)
                                    : staged.explain(output.target, *error);
  }
  // The last look at the flag before targets are replaced, and the only one when the plan has no
  // outputs and the loop never ran. A flag set after this no longer stops the commit here.
  if (stopped()) return kPictureCancelled;
  return staged.commit();
}

}  // namespace quorlan::cli
