#include "plot/equal_discharge.h"

#include <algorithm>
#include <cmath>

#include "model/problem_kind.h"
#include "plot/flow_net_contours.h"

namespace quorlan {

bool drawsEqualDischarge(const ProblemState& state) {
  return state.display.equalDischarge && problemKindOf(state.problem.problemType) == ProblemKind::layered;
}

std::vector<float> dischargeGrid(const ProblemState& s, const PictureWindow* window) {
  if (!resultsLaidOut(s)) return {};
  const FlowResult& r = s.result;
  // The layer of each row, 1 the top one: the conductivities are stored top first.
  std::vector<int8_t> rowLayers;
  if (window != nullptr) {
    if (window->rowLayers.size() < static_cast<size_t>(r.resultNz)) return {};
    rowLayers.assign(window->rowLayers.begin(), window->rowLayers.begin() + r.resultNz);
  } else {
    // Bands from the bottom: layer 3, 2, 1.
    const std::vector<RowBand> bands = layerPsiBands(s);
    for (size_t band = 0; band < bands.size(); ++band)
      rowLayers.insert(rowLayers.end(), static_cast<size_t>(bands[band].count),
                       static_cast<int8_t>(3 - band));
  }
  std::vector<float> grid(static_cast<size_t>(r.resultNx) * static_cast<size_t>(r.resultNz));
  for (int32_t j = 0; j < r.resultNz; ++j) {
    const int layer = std::clamp<int>(rowLayers[static_cast<size_t>(j)], 1, 3);
    const double conductivity = s.problem.layerConductivity[static_cast<size_t>(layer - 1)];
    for (int64_t i = 0; i < r.resultNx; ++i)
      grid[r.node(i, j)] = static_cast<float>(conductivity * r.psi(i, j));
  }
  return grid;
}

DischargeLevels dischargeLevels(const ProblemState& s, const std::vector<float>& grid) {
  DischargeLevels result;
  double low = INFINITY, high = -INFINITY;
  for (const float value : grid) {
    if (!std::isfinite(value)) continue;
    low = std::min(low, static_cast<double>(value));
    high = std::max(high, static_cast<double>(value));
  }
  const int32_t count = std::max(s.levels.psiLevelCount, 0);
  if (!(high - low >= 1e-20) || count == 0) return result;
  result.interval = (high - low) / (count + 1);
  result.levels.reserve(static_cast<size_t>(count));
  for (int32_t k = 1; k <= count; ++k) result.levels.push_back(static_cast<float>(low + k * result.interval));
  return result;
}

}  // namespace quorlan
