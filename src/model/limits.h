// Sizes the program refuses to go beyond. Each costs memory or time per node and
// term; every reader of parameters (forms, tables, batch options, document files)
// checks against the same figures, so a saved result always reopens.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/analysis_settings.h"
#include "model/problem_definition.h"

namespace quorlan::limits {

// Grid nodes, counted with the rows a solution may add: nx * (nz + 2 * wellCount)
// for the wells problem, nx * max(nz, 9) for the layered one. Two float grids of
// this size take 160 MB.
inline constexpr int64_t kMaxNodes = 20'000'000;
// Wells: each costs a logarithm and an arctangent per node.
inline constexpr int32_t kMaxWells = 1000;
// Water-table segments: each costs a cosine per term of the layered series.
inline constexpr int32_t kMaxSegments = 1000;
// Contour levels per field.
inline constexpr int32_t kMaxLevels = 10'000;
// Time markers one pathline may carry.
inline constexpr int64_t kMaxMarkersPerPathline = 10'000;
// Pathline vertices and time markers one analysis may hold, all its pathlines
// together: 120 MB as the result keeps them, as much again as the picture's
// overlay, and several hundred megabytes as SVG or GeoJSON.
inline constexpr int64_t kMaxAnalysisPoints = 10'000'000;

}  // namespace quorlan::limits

namespace quorlan {

// Nodes a calculation of the given request may lay out, counting the rows the
// problem's layout adds (problem_kind.h); a type without a kind adds none. Cheap;
// used to check the node cap and to decide whether a calculation is worth a
// progress dialog. Every factor fits 33 bits, so the product cannot overflow.
int64_t estimatedNodeCount(int32_t problemType, int32_t nx, int32_t nz, int32_t wellCount);
int64_t estimatedNodeCount(const ProblemDefinition& problem);

// The nodes times the work of each, saturating instead of overflowing: whether a
// calculation is worth a progress dialog.
int64_t estimatedWork(const ProblemDefinition& problem);

// What an analysis of the settings on the problem may hold, known before anything
// is traced: the pathlines it starts (the given points, the water table's starts
// on a section, the starts around each pumping well on the plan), the most time
// markers they may carry before the time limit, and the memory that takes at the
// least. Zones and budgets trace particles of their own, which are not kept.
struct AnalysisSize {
  int64_t pathlines = 0;
  int64_t markers = 0;  // at most
  int64_t bytes = 0;    // at least
};
AnalysisSize estimatedAnalysisSize(const ProblemDefinition& problem, const AnalysisSettings& settings);

// Why an analysis of this size is not traced (more markers than
// limits::kMaxAnalysisPoints), or nothing.
std::optional<std::string> analysisSizeRefusal(const AnalysisSize& size, const AnalysisSettings& settings);

// The refusal of a run whose pathlines, once traced, held more than
// limits::kMaxAnalysisPoints vertices and markers.
std::string analysisPointsRefusal();

}  // namespace quorlan
