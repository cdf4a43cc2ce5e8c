#include "plot/equal_discharge.h"

#include "model/problem_kind.h"
#include "plot/flow_net_contours.h"

namespace quorlan {

bool drawsEqualDischarge(const ProblemState& state) {
  return state.display.equalDischarge && problemKindOf(state.problem.problemType) == ProblemKind::layered;
}

std::vector<float> dischargeGrid(const ProblemState& s, const PictureWindow* window) {
  if (!resultsLaidOut(s)) return {};
  if (window != nullptr) return layerDischargeGrid(s.result, s.problem.layerConductivity, window->rowLayers);
  // Bands from the bottom: layer 3, 2, 1.
  std::vector<int8_t> rowLayers;
  const std::vector<RowBand> bands = layerPsiBands(s);
  for (size_t band = 0; band < bands.size(); ++band)
    rowLayers.insert(rowLayers.end(), static_cast<size_t>(bands[band].count), static_cast<int8_t>(3 - band));
  return layerDischargeGrid(s.result, s.problem.layerConductivity, rowLayers);
}

DischargeLevels dischargeLevels(const ProblemState& s, const PictureWindow* window) {
  if (window != nullptr) return window->dischargeLevels;
  return evenDischargeLevels(dischargeGrid(s), s.levels.psiLevelCount);
}

}  // namespace quorlan
