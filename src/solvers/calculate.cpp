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
GridScan scanColumns(const FlowResult& r, int64_t begin, int64_t end) {
  GridScan scan;
  for (int64_t i = begin; i < end; ++i) {
    for (int j = 0; j < r.resultNz; ++j) {
      const size_t n = r.node(i, j);
      const float h = r.headGrid[n];
      const float p = r.psiGrid[n];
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
GridScan scanGrid(const FlowResult& r, const CalculationOptions& options) {
  const int64_t columnsPerChunk = std::max<int64_t>(1, 65536 / std::max(r.resultNz, 1));
  const int64_t chunks = (r.resultNx + columnsPerChunk - 1) / columnsPerChunk;
  std::vector<GridScan> parts(static_cast<size_t>(chunks));
  parallelChunks(
      r.resultNx, columnsPerChunk, chunks > 1 ? options.threads : 1, nullptr,
      [&](int64_t begin, int64_t end) { parts[begin / columnsPerChunk] = scanColumns(r, begin, end); });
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
std::optional<std::string> deriveLevels(const FlowResult& r, ContourLevels& levels) {
  const double headRange = static_cast<double>(r.headMax) - r.headMin;
  const double psiRange = static_cast<double>(r.psiMax) - r.psiMin;
  const float interval =
      static_cast<float>((psiRange * kLevelsPerMeanRange + headRange * kLevelsPerMeanRange) * 0.5);
  levels.headInterval = interval;
  levels.psiInterval = interval;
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

  levels.headLevels.resize(static_cast<size_t>(headCount) + 1);
  levels.psiLevels.resize(static_cast<size_t>(psiCount) + 1);
  levels.headLevelCount =
      accumulatedLevels(levels.headLevels, static_cast<int>(headCount), r.headMin, r.headMax, interval);
  levels.psiLevelCount =
      accumulatedLevels(levels.psiLevels, static_cast<int>(psiCount), r.psiMin, r.psiMax, interval);
  levels.headLevels.resize(static_cast<size_t>(levels.headLevelCount) + 1);
  levels.psiLevels.resize(static_cast<size_t>(levels.psiLevelCount) + 1);
  levels.levelCount = std::max(levels.headLevelCount, levels.psiLevelCount);
  levels.workLevels.resize(static_cast<size_t>(levels.levelCount) + 1);
  // With a count of 0 the one entry written is both the first and the last level.
  levels.headContourMin = levels.headLevels[0];
  levels.headContourMax = levels.headLevels[std::max(levels.headLevelCount - 1, 0)];
  levels.psiContourMin = levels.psiLevels[0];
  levels.psiContourMax = levels.psiLevels[std::max(levels.psiLevelCount - 1, 0)];
  return std::nullopt;
}

const char* const kCoordinatesNotFinite =
    "The grid coordinates are too large for single precision; check the lengths and thicknesses.";

// The layered rows add up the layer thicknesses row by row, and a sum can leave
// single precision although every thickness is finite.
bool coordinatesFinite(const FlowResult& r) {
  const auto finite = [](const std::vector<float>& values, int32_t count) {
    return std::all_of(values.begin(), values.begin() + count, [](float v) { return std::isfinite(v); });
  };
  return finite(r.xCoords, r.resultNx) && finite(r.zCoords, r.resultNz);
}

const char* const kNotFinite =
    "The calculation gave head or stream-function values that are not finite numbers (too large for single "
    "precision); check the parameters for values that are too large.";

// The result to calculate into: the state's own but for its grids, which the four
// solutions overwrite at every node and so are laid out anew (zeros), so that a
// calculation of a large grid needs no copy of the old ones. A type without a
// kind runs no solution and keeps them.
FlowResult resultToCalculate(const ProblemState& state) {
  if (!problemKindOf(state.problem.problemType)) return state.result;
  FlowResult work;
  const FlowResult& r = state.result;
  work.resultNx = r.resultNx;
  work.resultNz = r.resultNz;
  work.plotXMin = r.plotXMin;
  work.plotXMax = r.plotXMax;
  work.plotZMin = r.plotZMin;
  work.plotZMax = r.plotZMax;
  work.headMin = r.headMin;
  work.headMax = r.headMax;
  work.psiMin = r.psiMin;
  work.psiMax = r.psiMax;
  work.psiBandCount = r.psiBandCount;
  work.psiBandEnd = r.psiBandEnd;
  work.headGrid.clear();
  work.psiGrid.clear();
  work.parameterFingerprint = r.parameterFingerprint;
  return work;
}

}  // namespace

namespace {

std::variant<Calculation, std::string> calculateWithinMemory(const ProblemState& state,
                                                             const CalculationOptions& options) {
  if (auto refusal = refusalBeforeCalculation(state)) return *refusal;
  if (cancelled(options)) return std::string("Calculation cancelled.");

  const ProblemDefinition& definition = state.problem;
  Calculation c{resultToCalculate(state), state.levels, state.display, state.fileOnly,
                layOut(definition, problemExtent(definition), definition.nx, definition.nz)};
  installLayout(c.layout, c.result, c.fileOnly);
  const ProblemDefinition calculated = asCalculated(definition, c.layout);
  FlowResult& r = c.result;
  evaluateResultGrid(calculated, r, options, std::max<int32_t>(c.levels.psiLevelCount, 1));
  if (cancelled(options)) return std::string("Calculation cancelled.");
  if (r.resultNz < 2)
    return std::string(
        "Fewer than 2 grid rows remain once the rows at the wells' y are removed; choose a larger Ny "
        "(nz).");
  const GridScan scan = scanGrid(r, options);
  if (!scan.finite) return std::string(kNotFinite);
  if (!coordinatesFinite(r)) return std::string(kCoordinatesNotFinite);
  r.headMin = scan.headMin;
  r.headMax = scan.headMax;
  r.psiMin = scan.psiMin;
  r.psiMax = scan.psiMax;
  if (auto refusal = deriveLevels(r, c.levels)) return *refusal;
  if (!std::isfinite(c.levels.headInterval)) return std::string(kNotFinite);

  c.display.psiReady.set(true);
  c.display.resultsShown.set(true);
  c.display.headReady.set(true);
  c.display.showLabels.set(true);
  // Of the problem as the calculation has it (the wells sorted, the layered depth summed).
  r.parameterFingerprint = parameterFingerprint(calculated);
  if (options.progress) options.progress(1.0);
  return c;
}

}  // namespace

std::variant<Calculation, std::string> calculateResult(const ProblemState& state,
                                                       const CalculationOptions& options) {
  try {
    return calculateWithinMemory(state, options);
  } catch (const SolutionRefused& refused) {
    return std::string(refused.what());
  } catch (const std::bad_alloc&) {
    return "Not enough memory to calculate " + std::to_string(estimatedNodeCount(state.problem)) +
           " nodes; choose a smaller grid.";
  }
}

std::optional<GridLayout> calculationLayout(const ProblemState& state) {
  if (refusalBeforeCalculation(state)) return std::nullopt;
  const ProblemDefinition& p = state.problem;
  return layOut(p, problemExtent(p), p.nx, p.nz);
}

void takeOverCalculation(ProblemState& state, Calculation&& calculation) {
  state.result = std::move(calculation.result);
  state.levels = std::move(calculation.levels);
  state.display = calculation.display;
  state.fileOnly = std::move(calculation.fileOnly);
}

std::optional<std::string> calculate(ProblemState& state, const CalculationOptions& options,
                                     std::vector<int32_t>* wellOrder) {
  std::variant<Calculation, std::string> outcome = calculateResult(state, options);
  if (auto* refusal = std::get_if<std::string>(&outcome)) return std::move(*refusal);
  Calculation& calculation = std::get<Calculation>(outcome);
  storeAsCalculated(state.problem, calculation.layout);
  if (wellOrder != nullptr) *wellOrder = calculation.layout.wellOrder;
  takeOverCalculation(state, std::move(calculation));
  return std::nullopt;
}

}  // namespace quorlan
