// Streamlines of equal discharge for the layered problem (model/layer_discharge.h):
// K_layer * psi traced over the whole section as one band, so that its lines run
// on across the interfaces and refract there, and two neighbouring lines always
// carry the same discharge.
#pragma once

#include <vector>

#include "model/layer_discharge.h"
#include "model/picture_window.h"
#include "model/problem_state.h"

namespace quorlan {

// Whether the picture draws the stream function this way: a kind that has the
// discharge grid (its PlotKind::dischargeGrid, the layered problem's) with the
// display option on.
bool drawsEqualDischarge(const ProblemState& state);

// K_layer * psi at every node of the result, each row taking the conductivity of
// its layer band (see layerPsiBands), or in a zoomed view the layer the window
// gives it: evaluated from the problem by the close series of
// kinds/layered/solvers/layered_discharge.h (a zoomed view's psi already is), not
// read from the grid's psi. Empty when the result is not laid out or the kind
// has no such grid.
std::vector<float> dischargeGrid(const ProblemState& state, const PictureWindow* window = nullptr);

// The levels drawn: psiLevelCount levels evenly spaced over the discharge of the
// whole result; a zoomed view keeps those of the whole picture it was made from.
DischargeLevels dischargeLevels(const ProblemState& state, const PictureWindow* window = nullptr);

}  // namespace quorlan
