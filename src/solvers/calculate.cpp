#include "solvers/calculate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "model/limits.h"
#include "solvers/calculation_refusal.h"
#include "solvers/grid_layout.h"
#include "solvers/grid_sweep.h"
#include "solvers/layered_flow.h"
#include "solvers/multiple_flow.h"
#include "solvers/single_flow.h"
#include "solvers/wells_flow.h"

namespace quorlan {

namespace {

constexpr float kNoMinimumYet = std::numeric_limits<float>::infinity();
constexpr float kLevelsPerMeanRange = 1.0f / 51;  // 0.0196078438

bool cancelled(const CalculationOptions& options) {
  return options.cancel != nullptr && options.cancel->load(std::memory_order_relaxed);
}

void runSolution(ProblemState& s, const CalculationOptions& options) {
  switch (s.problemType) {
    case 0:
      solveSingleFlowSystem(s, options);
      break;
    case 1:
      solveMultipleFlowSystems(s, options);
      break;
    case 2:
      solveLayeredFlowSystem(s, options);
      break;
    case 3:
      solveWellsInUniformFlow(s, options);
      break;
    default:
      break;  // no solution: the grids keep what they hold
  }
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
    for (int j = 0; j < s.resultNz; ++j) {
      const size_t n = static_cast<size_t>(j) + static_cast<size_t>(i) * s.resultNz;
      const float h = s.headGrid[n];
      const float p = s.psiGrid[n];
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
  const int64_t columnsPerChunk = std::max<int64_t>(1, 65536 / std::max(s.resultNz, 1));
  const int64_t chunks = (s.resultNx + columnsPerChunk - 1) / columnsPerChunk;
  std::vector<GridScan> parts(static_cast<size_t>(chunks));
  parallelChunks(
      s.resultNx, columnsPerChunk, chunks > 1 ? options.threads : 1, nullptr,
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

// Levels minimum + interval, minimum + 2 interval, ... accumulated in single
// precision, with a spare entry one step above the last level. Returns the number
// of levels: `count`, or fewer when the accumulated rounding reaches the maximum
// before entry `count` - 1, in which case the entry that reached it is the spare
// (the entries after it would otherwise keep what the list held before).
int fillLevels(std::vector<float>& levels, int count, float minimum, float maximum, float interval) {
  levels[0] = static_cast<float>(static_cast<double>(minimum) + interval);
  int levelsFilled = count;
  for (int k = 1; k <= count; ++k) {
    levels[k] = static_cast<float>(static_cast<double>(levels[k - 1]) + interval);
    if (k < count && !(levels[k] < maximum)) {
      levelsFilled = k;
      break;
    }
  }
  // Next to the largest float there is no step above: the spare takes the largest.
  if (std::isinf(levels[levelsFilled])) levels[levelsFilled] = std::numeric_limits<float>::max();
  return levelsFilled;
}

// One interval for both fields and the default level lists, from the extremes. Returns a
// refusal when the levels cannot be laid out.
std::optional<std::string> deriveLevels(ProblemState& s) {
  const double headRange = static_cast<double>(s.headMax) - s.headMin;
  const double psiRange = static_cast<double>(s.psiMax) - s.psiMin;
  const float interval =
      static_cast<float>((psiRange * kLevelsPerMeanRange + headRange * kLevelsPerMeanRange) * 0.5);
  s.headInterval = interval;
  s.psiInterval = interval;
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

  s.headLevels.resize(static_cast<size_t>(headCount) + 1);
  s.psiLevels.resize(static_cast<size_t>(psiCount) + 1);
  s.headLevelCount = fillLevels(s.headLevels, static_cast<int>(headCount), s.headMin, s.headMax, interval);
  s.psiLevelCount = fillLevels(s.psiLevels, static_cast<int>(psiCount), s.psiMin, s.psiMax, interval);
  s.headLevels.resize(static_cast<size_t>(s.headLevelCount) + 1);
  s.psiLevels.resize(static_cast<size_t>(s.psiLevelCount) + 1);
  s.levelCount = std::max(s.headLevelCount, s.psiLevelCount);
  s.workLevels.resize(static_cast<size_t>(s.levelCount) + 1);
  // With a count of 0 the one entry written is both the first and the last level.
  s.headContourMin = s.headLevels[0];
  s.headContourMax = s.headLevels[std::max(s.headLevelCount - 1, 0)];
  s.psiContourMin = s.psiLevels[0];
  s.psiContourMax = s.psiLevels[std::max(s.psiLevelCount - 1, 0)];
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
  return finite(s.xCoords, s.resultNx) && finite(s.zCoords, s.resultNz);
}

const char* const kNotFinite =
    "The calculation gave head or stream-function values that are not finite numbers (too large for single "
    "precision); check the parameters for values that are too large.";

// A copy of the state to calculate in. The four solutions overwrite every node, so
// for them the old grids are not copied, only laid out anew (zeros), which halves the
// memory a calculation of a large grid needs.
ProblemState copyForCalculation(ProblemState& state) {
  if (state.problemType < 0 || state.problemType > 3) return state;
  struct GridsSetAside {
    ProblemState& state;
    std::vector<float> head, psi;
    explicit GridsSetAside(ProblemState& s) : state(s) {
      head.swap(state.headGrid);
      psi.swap(state.psiGrid);
    }
    ~GridsSetAside() {
      head.swap(state.headGrid);
      psi.swap(state.psiGrid);
    }
  };
  ProblemState work = [&] {
    GridsSetAside aside(state);
    return ProblemState(state);
  }();
  resizeGrids(work, work.nx, work.nz);
  return work;
}

}  // namespace

int64_t estimatedNodeCount(const ProblemState& state) {
  const int64_t columns = std::max<int64_t>(state.nx, 0);
  int64_t rows = std::max<int64_t>(state.nz, 0);
  if (state.problemType == 3) rows += 2 * static_cast<int64_t>(std::max(state.wellCount, 0));
  if (state.problemType == 2) rows = std::max<int64_t>(rows, 9);
  // Both factors fit 33 bits, so the product cannot overflow.
  return columns * rows;
}

namespace {

std::optional<std::string> calculateWithinMemory(ProblemState& state, const CalculationOptions& options) {
  if (auto refusal = refusalBeforeCalculation(state)) return refusal;
  if (cancelled(options)) return "Calculation cancelled.";

  ProblemState work = copyForCalculation(state);
  layOutGridForSolution(work);
  runSolution(work, options);
  if (cancelled(options)) return "Calculation cancelled.";
  if (work.resultNz < 2)
    return "Fewer than 2 grid rows remain once the rows at the wells' y are removed; choose a larger Ny "
           "(nz).";
  const GridScan scan = scanGrid(work, options);
  if (!scan.finite) return kNotFinite;
  if (!coordinatesFinite(work)) return kCoordinatesNotFinite;
  work.headMin = scan.headMin;
  work.headMax = scan.headMax;
  work.psiMin = scan.psiMin;
  work.psiMax = scan.psiMax;
  if (auto refusal = deriveLevels(work)) return refusal;
  if (!std::isfinite(work.headInterval)) return kNotFinite;

  work.plotReady[2] = 1;
  work.plotShow[3] = 1;
  work.plotReady[0] = 1;
  work.plotShow[0] = 1;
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
    return "Not enough memory to calculate " + std::to_string(estimatedNodeCount(state)) +
           " nodes; choose a smaller grid.";
  }
}

}  // namespace quorlan
