/*
 * Finds the problem type's PlotKind and uses its optional discharge grid; a type lacking either
 * gives false or an empty grid.
 */
#include "plot/equal_discharge.h"

#include "plot/plot_kind.h"

namespace quorlan {

bool drawsEqualDischarge(const ProblemState& state) {
  const PlotKind* kind = plotKind(state.problem.problemType);
  return state.display.equalDischarge && kind != nullptr && kind->dischargeGrid != nullptr;
}

std::vector<float> dischargeGrid(const ProblemState& s, const PictureWindow* window) {
  const PlotKind* kind = plotKind(s.problem.problemType);
  if (kind == nullptr || kind->dischargeGrid == nullptr) return {};
  return kind->dischargeGrid(s, window);
}

DischargeLevels dischargeLevels(const ProblemState& s, const PictureWindow* window) {
  // Returns before any grid is evaluated; below, dischargeGrid gets no window, so the levels span
  // the whole result.
  if (window != nullptr) return window->dischargeLevels;
  return evenDischargeLevels(dischargeGrid(s), s.levels.psiLevelCount);
}

}  // namespace quorlan
