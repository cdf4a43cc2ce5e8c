/*
 * Scales the stream function of a layered section by the conductivity of each row's layer, then
 * spaces contour levels evenly over the finite values of such a grid.
 */
#include "model/layer_discharge.h"

#include <algorithm>
#include <cmath>

namespace quorlan {

std::vector<float> layerDischargeGrid(const FlowResult& r, const std::array<float, 3>& conductivity,
                                      std::span<const int8_t> rowLayers) {
  if (r.resultNx < 2 || r.resultNz < 2 || rowLayers.size() < static_cast<size_t>(r.resultNz)) return {};
  const size_t nodes = static_cast<size_t>(r.resultNx) * static_cast<size_t>(r.resultNz);
  if (r.psiGrid.size() < nodes) return {};
  std::vector<float> grid(nodes);
  for (int32_t j = 0; j < r.resultNz; ++j) {
    // Clamping keeps the index inside the three conductivities: a 0 is read as layer 1, a 5 as
    // layer 3.
    const int layer = std::clamp<int>(rowLayers[static_cast<size_t>(j)], 1, 3);
    const double k = conductivity[static_cast<size_t>(layer - 1)];
    for (int64_t i = 0; i < r.resultNx; ++i) grid[r.node(i, j)] = static_cast<float>(k * r.psi(i, j));
  }
  return grid;
}

DischargeLevels evenDischargeLevels(std::span<const float> grid, int32_t count) {
  DischargeLevels result;
  double low = INFINITY, high = -INFINITY;
  for (const float value : grid) {
    if (!std::isfinite(value)) continue;
    low = std::min(low, static_cast<double>(value));
    high = std::max(high, static_cast<double>(value));
  }
  // A grid without a finite value ends here too, since high - low is then -infinity.
  if (!(high - low >= 1e-20) || count <= 0) return result;
  // With low 0, high 10 and count 4 the interval is 2 and the levels are 2, 4, 6 and 8.
  result.interval = (high - low) / (count + 1);
  result.levels.reserve(static_cast<size_t>(count));
  for (int32_t k = 1; k <= count; ++k) result.levels.push_back(static_cast<float>(low + k * result.interval));
  return result;
}

}  // namespace quorlan
