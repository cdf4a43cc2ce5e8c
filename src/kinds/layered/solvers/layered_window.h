// What a zoomed window of the three-layer section needs beyond its grid: the
// layer of each row and the layers' tops, the whole picture's levels of equal
// discharge, and psi as the close series sums it (layered_discharge.h).
#pragma once

#include "model/picture_window.h"
#include "model/problem_state.h"
#include "solvers/calculation_options.h"
#include "solvers/flow_solution.h"
#include "solvers/grid_layout.h"

namespace quorlan::kinds::layered {

void layOutLayeredWindow(const ProblemState& document, const ProblemState& window, const GridLayout& layout,
                         PictureWindow& out, const CalculationOptions& options);

// psi at the window's nodes from the close series, K psi over each row's
// conductivity; false when cancelled.
bool closerLayeredPsi(const ProblemDefinition& problem, const GridCoordinates& grid, FlowResult& result,
                      const CalculationOptions& options);

}  // namespace quorlan::kinds::layered
