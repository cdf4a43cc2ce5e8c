#include "plot/equal_discharge.h"

#include <algorithm>
#include <cmath>

#include "model/problem_kind.h"
#include "plot/flow_net_contours.h"

namespace quorlan {

bool drawsEqualDischarge(const ProblemState& state) {
  return state.display.equalDischarge && problemKindOf(state.problem.problemType) == ProblemKind::layered;
}

std::vector<float> dischargeGrid(const ProblemState& s) {
  if (!resultsLaidOut(s)) return {};
  const FlowResult& r = s.result;
  std::vector<float> grid(static_cast<size_t>(r.resultNx) * static_cast<size_t>(r.resultNz));
  // Bands from the bottom: layer 3, 2, 1; the conductivities are stored top first.
  const std::vector<RowBand> bands = layerPsiBands(s);
  for (size_t band = 0; band < bands.size(); ++band) {
    const double conductivity = s.problem.layerConductivity[2 - band];
    for (int64_t i = 0; i < r.resultNx; ++i)
      for (int32_t j = bands[band].first; j < bands[band].first + bands[band].count; ++j)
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
