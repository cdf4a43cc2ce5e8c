// The layered problem's discharge per metre of section between the base and a
// point: K_layer * psi, where psi is the stream function per unit conductivity of
// the point's layer. It is continuous across the interfaces (the series is built
// on continuity of the normal flux), so streamlines of equal discharge run on
// from layer to layer.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "model/flow_result.h"

namespace quorlan {

// `count` levels evenly spaced between the smallest and the largest finite value
// of a discharge grid, neither of them included: each of the count + 1 stream
// tubes carries `interval` m^2/day per metre. No levels for a flat grid.
struct DischargeLevels {
  std::vector<float> levels;
  double interval = 0.0;
  bool operator==(const DischargeLevels&) const = default;
};

// K * psi at every node of the result (layout of psiGrid); row j lies in layer
// rowLayers[j] (1 the top layer, whose conductivity comes first). Empty when the
// result or rowLayers do not cover the grid.
std::vector<float> layerDischargeGrid(const FlowResult& result, const std::array<float, 3>& conductivity,
                                      std::span<const int8_t> rowLayers);

DischargeLevels evenDischargeLevels(std::span<const float> grid, int32_t count);

}  // namespace quorlan
