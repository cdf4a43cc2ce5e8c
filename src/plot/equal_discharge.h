// Streamlines of equal discharge for the layered problem.
//
// The layered solution gives, in each layer, the stream function per unit
// conductivity of that layer, psi. The discharge per metre of section between the
// base and a point is K_layer * psi: continuous across the interfaces, since the
// series is built on continuity of the normal flux there. Traced over the whole
// section as one band, its levels run on across the interfaces and refract there,
// and two neighbouring lines always carry the same discharge.
#pragma once

#include <vector>

#include "model/picture_window.h"
#include "model/problem_state.h"

namespace quorlan {

// Whether the picture draws the stream function this way: the layered problem
// with the display option on.
bool drawsEqualDischarge(const ProblemState& state);

// K_layer * psi at every node of the result (layout of psiGrid), each row taking
// the conductivity of its layer band (see layerPsiBands), or in a zoomed view the
// layer the window gives it. Empty when the result is not laid out.
std::vector<float> dischargeGrid(const ProblemState& state, const PictureWindow* window = nullptr);

// psiLevelCount levels evenly spaced in discharge between the grid's smallest and
// largest finite value, neither of them included: each of the count + 1 stream
// tubes carries `interval` m^2/day per metre. No levels for a flat grid.
struct DischargeLevels {
  std::vector<float> levels;
  double interval = 0.0;
};
DischargeLevels dischargeLevels(const ProblemState& state, const std::vector<float>& grid);

}  // namespace quorlan
