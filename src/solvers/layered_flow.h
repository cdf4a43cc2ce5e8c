// Problem type 2: three horizontal layers of different thickness and conductivity
// beneath a water table of straight segments. Cosine series in x whose depth
// functions differ per layer so that head and flux are continuous across the two
// interfaces.
#pragma once

#include "model/problem_state.h"
#include "solvers/calculation_options.h"

namespace quorlan {

// Raises nz to 9 when it is below (resizing the grids) and lays out zCoords layer by
// layer from the base up: nz / 3 rows in the bottom layer including its base and
// top, nz / 3 in the middle one, the rest in the top layer.
void layOutLayeredRows(ProblemState& state);

// The mean rise M of the piecewise linear water table over the length.
double layeredMeanRise(const ProblemState& state);

// Lays out the rows (layOutLayeredRows) and fills headGrid and psiGrid. The constant
// term is D' + M, the mean of the prescribed top head, so that the top row shows
// D' + g(x). A node's series stops once two consecutive term envelopes fall below a
// thousandth of the head, or, without adding the term, once the depth factor
// breaks down numerically (exceeds 1 in size or is not finite).
void solveLayeredFlowSystem(ProblemState& state, const CalculationOptions& options = {});

}  // namespace quorlan
