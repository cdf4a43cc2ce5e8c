#include "solvers/window_evaluation.h"

#include <algorithm>

#include "kinds/layered/solvers/layered_discharge.h"
#include "kinds/layered/solvers/layered_terms.h"
#include "model/problem_kind.h"
#include "solvers/calculation_refusal.h"
#include "solvers/flow_solution.h"
#include "solvers/grid_layout.h"
#include "solvers/solution_kinds.h"

namespace quorlan {

namespace {

bool cancelled(const CalculationOptions& options) {
  return options.cancel != nullptr && options.cancel->load(std::memory_order_relaxed);
}

bool fieldsDrawn(const ProblemState& s) {
  return s.display.headReady.isOn() || s.display.psiReady.isOn();
}

// Looking closer at the layered section shows its psi as the close series sums
// it (layered_discharge.h), K psi over each row's conductivity; false when cancelled.
bool closerLayeredPsi(const ProblemDefinition& problem, const GridCoordinates& grid, FlowResult& r,
                      const CalculationOptions& options) {
  const std::vector<float> discharge = layeredDischarge(problem, grid, options);
  if (discharge.empty() || cancelled(options)) return false;
  if (grid.rowLayers.size() < static_cast<size_t>(r.resultNz)) return true;
  for (int32_t j = 0; j < r.resultNz; ++j) {
    const int layer = std::clamp<int>(grid.rowLayers[static_cast<size_t>(j)], 1, 3);
    const double k = problem.layerConductivity[static_cast<size_t>(layer - 1)];
    for (int64_t i = 0; i < r.resultNx; ++i) r.psiGrid[r.node(i, j)] = static_cast<float>(discharge[r.node(i, j)] / k);
  }
  return true;
}

// The levels of equal discharge of the whole picture, from the close series at
// the document's nodes, as the whole picture draws them (plot/equal_discharge.h).
DischargeLevels wholeDischargeLevels(const ProblemState& document, const SolutionKind& kind,
                                     const CalculationOptions& options) {
  const FlowResult& d = document.result;
  if (d.resultNx < 2 || d.resultNz < 2 || d.xCoords.size() < static_cast<size_t>(d.resultNx) ||
      d.zCoords.size() < static_cast<size_t>(d.resultNz))
    return {};
  const std::vector<int8_t> rowLayers = kind.rowLayers(d.resultNz);
  const std::vector<float> discharge = layeredDischarge(
      document.problem, {std::span<const float>(d.xCoords.data(), static_cast<size_t>(d.resultNx)),
                         std::span<const float>(d.zCoords.data(), static_cast<size_t>(d.resultNz)), rowLayers},
      options);
  return evenDischargeLevels(discharge, document.levels.psiLevelCount);
}

}  // namespace

ProblemState withoutGrids(const ProblemState& document) {
  ProblemState copy;
  copy.problem = document.problem;
  copy.levels = document.levels;
  copy.display = document.display;
  copy.fileOnly = document.fileOnly;
  const FlowResult& d = document.result;
  FlowResult& r = copy.result;
  r = FlowResult{};
  r.plotXMin = d.plotXMin;
  r.plotXMax = d.plotXMax;
  r.plotZMin = d.plotZMin;
  r.plotZMax = d.plotZMax;
  r.headMin = d.headMin;
  r.headMax = d.headMax;
  r.psiMin = d.psiMin;
  r.psiMax = d.psiMax;
  r.resultNx = 0;
  r.resultNz = 0;
  r.psiBandCount = 0;
  r.psiBandEnd.clear();
  return copy;
}

std::optional<EvaluatedWindow> evaluateWindow(const ProblemState& document, const WorldRect& visible,
                                              const CalculationOptions& options) {
  EvaluatedWindow out{withoutGrids(document), PictureWindow{extentOf(document.result), {}, {}, {}}};
  ProblemState& w = out.state;
  w.result.plotXMin = static_cast<float>(visible.xMin);
  w.result.plotXMax = static_cast<float>(visible.xMax);
  w.result.plotZMin = static_cast<float>(visible.zMin);
  w.result.plotZMax = static_cast<float>(visible.zMax);
  const SolutionKind* kind = solutionKind(w.problem.problemType);
  if (kind == nullptr || !fieldsDrawn(w) || refusalBeforeCalculation(w)) return out;

  const GridLayout layout = layOutWindow(w.problem, visible, w.problem.nx, w.problem.nz);
  installLayout(layout, w.result, w.fileOnly);
  // The window's state holds the wells as its layout orders them, as a calculation
  // would; the document's keep theirs.
  const ProblemDefinition calculated = asCalculated(w.problem, layout);
  w.problem.wells = calculated.wells;
  if (kind->kind == ProblemKind::layered) {
    // Streamlines of equal discharge keep the levels of the whole picture.
    if (w.display.equalDischarge) out.window.dischargeLevels = wholeDischargeLevels(document, *kind, options);
    const LayeredGeometry geometry = layeredGeometry(w.problem);
    out.window.rowLayers = layout.rowLayers;
    out.window.layerTops = {geometry.top, geometry.upperInterface, geometry.lowerInterface};
  }
  if (w.result.resultNz < 2) {
    w.result.resultNx = 0;
    w.result.resultNz = 0;
    return out;
  }
  if (cancelled(options)) return std::nullopt;

  const std::unique_ptr<FlowSolution> solution = kind->prepare(calculated);
  FlowResult& r = w.result;
  const GridCoordinates grid{std::span<const float>(r.xCoords.data(), static_cast<size_t>(r.resultNx)),
                             std::span<const float>(r.zCoords.data(), static_cast<size_t>(r.resultNz)),
                             out.window.rowLayers};
  if (!solution->evaluateGrid(grid, FieldGridView{r.headGrid.data(), r.psiGrid.data(), r.resultNz}, options))
    return std::nullopt;
  if (cancelled(options)) return std::nullopt;
  if (kind->kind == ProblemKind::layered && !closerLayeredPsi(calculated, grid, r, options)) return std::nullopt;
  return out;
}

}  // namespace quorlan
