#include "solvers/calculate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "model/contour_levels.h"
#include "model/limits.h"
#include "model/problem_kind.h"
#include "model/result_fingerprint.h"
#include "solvers/calculation_refusal.h"
#include "solvers/flow_solution.h"
#include "solvers/grid_layout.h"
#include "solvers/grid_sweep.h"

namespace quorlan {

namespace {

constexpr float kNoMinimumYet = std::numeric_limits<float>::infinity();
constexpr float kLevelsPerMeanRange = 1.0f / 51;  // 0.0196078438

bool cancelled(const CalculationOptions& options) {
  return options.cancel != nullptr && options.cancel->load(std::memory_order_relaxed);
}

struct GridScan {
  float headMin = kNoMinimumYet;
  float headMax = -kNoMinimumYet;
  float psiMin = kNoMinimumYet;
  float psiMax = -kNoMinimumYet;
  bool finite = true;
};

// The extremes of columns [begin, end) in grid order, with strict comparisons.
GridScan scanColumns(const ProblemState& s, int64_t begin, int64_t end) {
  GridScan scan;
  for (int64_t i = begin; i < end; ++i) {
    for (int j = 0; j < s.result.resultNz; ++j) {
      const size_t n = s.result.node(i, j);
      const float h = s.result.headGrid[n];
      const float p = s.result.psiGrid[n];
      scan.finite = scan.finite && std::isfinite(h) && std::isfinite(p);
      if (h > scan.headMax) scan.headMax = h;
      if (p > scan.psiMax) scan.psiMax = p;
      if (h < scan.headMin) scan.headMin = h;
      if (p < scan.psiMin) scan.psiMin = p;
    }
  }
  return scan;
}

// The extremes of the grid and whether every value is finite. The scan starts from
// the infinities rather than from +-1e20, so that a grid whose values all lie beyond
// 1e20 in size still gets its own extremes; within +-1e20 the result is the same.
// Chunks of columns are scanned on all threads and merged in column order with the
// same strict comparisons, which gives exactly the value a single pass finds (of
// equal values such as 0 and -0, the first in grid order).
GridScan scanGrid(const ProblemState& s, const CalculationOptions& options) {
  const int64_t columnsPerChunk = std::max<int64_t>(1, 65536 / std::max(s.result.resultNz, 1));
  const int64_t chunks = (s.result.resultNx + columnsPerChunk - 1) / columnsPerChunk;
  std::vector<GridScan> parts(static_cast<size_t>(chunks));
  parallelChunks(
      s.result.resultNx, columnsPerChunk, chunks > 1 ? options.threads : 1, nullptr,
      [&](int64_t begin, int64_t end) { parts[begin / columnsPerChunk] = scanColumns(s, begin, end); });
  GridScan total;
  for (const GridScan& part : parts) {
    total.finite = total.finite && part.finite;
    if (part.headMax > total.headMax) total.headMax = part.headMax;
    if (part.psiMax > total.psiMax) total.psiMax = part.psiMax;
    if (part.headMin < total.headMin) total.headMin = part.headMin;
    if (part.psiMin < total.psiMin) total.psiMin = part.psiMin;
  }
  return total;
}

// One interval for both fields and the default level lists, from the extremes. Returns a
// refusal when the levels cannot be laid out.
std::optional<std::string> deriveLevels(ProblemState& s) {
  const double headRange = static_cast<double>(s.result.headMax) - s.result.headMin;
  const double psiRange = static_cast<double>(s.result.psiMax) - s.result.psiMin;
  const float interval =
      static_cast<float>((psiRange * kLevelsPerMeanRange + headRange * kLevelsPerMeanRange) * 0.5);
  s.levels.headInterval = interval;
  s.levels.psiInterval = interval;
  double headCount = 0.0;
  double psiCount = 0.0;
  if (interval > 0.0f) {
    headCount = std::trunc(headRange / interval);
    psiCount = std::trunc(static_cast<float>(psiRange) / static_cast<double>(interval));
  }
  if (!(headCount <= limits::kMaxLevels) || !(psiCount <= limits::kMaxLevels) || headCount < 0 ||
      psiCount < 0)
    return "The results would need more than " + std::to_string(limits::kMaxLevels) +
           " contour levels; check the parameters.";

  s.levels.headLevels.resize(static_cast<size_t>(headCount) + 1);
  s.levels.psiLevels.resize(static_cast<size_t>(psiCount) + 1);
  s.levels.headLevelCount = accumulatedLevels(s.levels.headLevels, static_cast<int>(headCount),
                                              s.result.headMin, s.result.headMax, interval);
  s.levels.psiLevelCount = accumulatedLevels(s.levels.psiLevels, static_cast<int>(psiCount), s.result.psiMin,
                                             s.result.psiMax, interval);
  s.levels.headLevels.resize(static_cast<size_t>(s.levels.headLevelCount) + 1);
  s.levels.psiLevels.resize(static_cast<size_t>(s.levels.psiLevelCount) + 1);
  s.levels.levelCount = std::max(s.levels.headLevelCount, s.levels.psiLevelCount);
  s.levels.workLevels.resize(static_cast<size_t>(s.levels.levelCount) + 1);
  // With a count of 0 the one entry written is both the first and the last level.
  s.levels.headContourMin = s.levels.headLevels[0];
  s.levels.headContourMax = s.levels.headLevels[std::max(s.levels.headLevelCount - 1, 0)];
  s.levels.psiContourMin = s.levels.psiLevels[0];
  s.levels.psiContourMax = s.levels.psiLevels[std::max(s.levels.psiLevelCount - 1, 0)];
  return std::nullopt;
}

const char* const kCoordinatesNotFinite =
    "The grid coordinates are too large for single precision; check the lengths and thicknesses.";

// The layered rows add up the layer thicknesses row by row, and a sum can leave
// single precision although every thickness is finite.
bool coordinatesFinite(const ProblemState& s) {
  const auto finite = [](const std::vector<float>& values, int32_t count) {
    return std::all_of(values.begin(), values.begin() + count, [](float v) { return std::isfinite(v); });
  };
  return finite(s.result.xCoords, s.result.resultNx) && finite(s.result.zCoords, s.result.resultNz);
}

const char* const kNotFinite =
    "The calculation gave head or stream-function values that are not finite numbers (too large for single "
    "precision); check the parameters for values that are too large.";

// A copy of the state to calculate in. The four solutions overwrite every node, so
// for them the old grids are not copied, only laid out anew (zeros), which halves the
// memory a calculation of a large grid needs.
ProblemState copyForCalculation(ProblemState& state) {
  if (!problemKindOf(state.problem.problemType)) return state;
  struct GridsSetAside {
    ProblemState& state;
    std::vector<float> head, psi;
    explicit GridsSetAside(ProblemState& s) : state(s) {
      head.swap(state.result.headGrid);
      psi.swap(state.result.psiGrid);
    }
    ~GridsSetAside() {
      head.swap(state.result.headGrid);
      psi.swap(state.result.psiGrid);
    }
  };
  ProblemState work = [&] {
    GridsSetAside aside(state);
    return ProblemState(state);
  }();
  resizeGrids(work, work.problem.nx, work.problem.nz);
  return work;
}

}  // namespace

namespace {

std::optional<std::string> calculateWithinMemory(ProblemState& state, const CalculationOptions& options) {
  if (auto refusal = refusalBeforeCalculation(state)) return refusal;
  if (cancelled(options)) return "Calculation cancelled.";

  ProblemState work = copyForCalculation(state);
  layOutGridForSolution(work);
  evaluateResultGrid(work.problem, work.result, options);
  if (cancelled(options)) return "Calculation cancelled.";
  if (work.result.resultNz < 2)
    return "Fewer than 2 grid rows remain once the rows at the wells' y are removed; choose a larger Ny "
           "(nz).";
  const GridScan scan = scanGrid(work, options);
  if (!scan.finite) return kNotFinite;
  if (!coordinatesFinite(work)) return kCoordinatesNotFinite;
  work.result.headMin = scan.headMin;
  work.result.headMax = scan.headMax;
  work.result.psiMin = scan.psiMin;
  work.result.psiMax = scan.psiMax;
  if (auto refusal = deriveLevels(work)) return refusal;
  if (!std::isfinite(work.levels.headInterval)) return kNotFinite;

  work.display.psiReady.set(true);
  work.display.resultsShown.set(true);
  work.display.headReady.set(true);
  work.display.showLabels.set(true);
  // Of the problem as the calculation leaves it (the wells sorted, the layered depth summed).
  work.result.parameterFingerprint = parameterFingerprint(work.problem);
  state = std::move(work);
  if (options.progress) options.progress(1.0);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> calculate(ProblemState& state, const CalculationOptions& options) {
  try {
    return calculateWithinMemory(state, options);
  } catch (const std::bad_alloc&) {
    // The state is untouched: the work was done on a copy.
    return "Not enough memory to calculate " + std::to_string(estimatedNodeCount(state.problem)) +
           " nodes; choose a smaller grid.";
  }
}

}  // namespace quorlan
