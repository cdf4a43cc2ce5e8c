/*
 * Copies a document's settings without its grids, lays out new rows and columns over the visible
 * rectangle and runs the kind's solution on them. A window that cannot be drawn comes back as a
 * state with zero node counts, while a cancelled one comes back as nullopt, so callers can tell
 * them apart. Cancellation is checked between the stages, and a false return from a stage is
 * passed on as nullopt.
 */
#include "solvers/window_evaluation.h"

#include <algorithm>

#include "model/problem_kind.h"
#include "solvers/calculation_refusal.h"
#include "solvers/flow_solution.h"
#include "solvers/grid_layout.h"
#include "solvers/solution_kinds.h"

namespace quorlan {

namespace {

// A null pointer means the evaluation cannot be cancelled from here. Relaxed order is enough to
// see the flag, but it makes no other data written by the cancelling thread visible.
bool cancelled(const CalculationOptions& options) {
  return options.cancel != nullptr && options.cancel->load(std::memory_order_relaxed);
}

bool fieldsDrawn(const ProblemState& s) {
  return s.display.headReady.isOn() || s.display.psiReady.isOn();
}

}  // namespace

// Result fields not copied here keep their defaults, so one that a window comes to need must be
// added by hand.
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
  // The picture window keeps the document's extent, while the state's own extent is replaced by
  // the visible rectangle just below.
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
  if (kind->layOutWindow != nullptr) kind->layOutWindow(document, w, layout, out.window, options);
  // Fewer than two rows form no grid cell, so the counts go back to 0, the same empty result as
  // the early return above.
  if (w.result.resultNz < 2) {
    w.result.resultNx = 0;
    w.result.resultNz = 0;
    return out;
  }
  if (cancelled(options)) return std::nullopt;

  const std::unique_ptr<FlowSolution> solution = kind->prepare(calculated);
  FlowResult& r = w.result;
  // The spans view the result's coordinate vectors without copying them, so these must not be
  // resized while grid is in use.
  const GridCoordinates grid{std::span<const float>(r.xCoords.data(), static_cast<size_t>(r.resultNx)),
                             std::span<const float>(r.zCoords.data(), static_cast<size_t>(r.resultNz)),
                             out.window.rowLayers};
  if (!solution->evaluateGrid(grid, FieldGridView{r.headGrid.data(), r.psiGrid.data(), r.resultNz}, options))
    return std::nullopt;
  if (cancelled(options)) return std::nullopt;
  if (kind->closerWindowPsi != nullptr && !kind->closerWindowPsi(calculated, grid, r, options))
    return std::nullopt;
  return out;
}

}  // namespace quorlan
