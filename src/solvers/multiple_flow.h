// Problem type 1: a homogeneous section beneath a water table that rises linearly
// to the right and carries a sinusoidal relief, so that local flow systems nest in
// the regional one. Cosine series in x with cosh depth functions.
#pragma once

#include "model/problem_state.h"
#include "solvers/calculation_options.h"

namespace quorlan {

// Fills headGrid and psiGrid for nx * nz nodes from the coordinates the driver laid
// out. Each node's series stops when the envelopes of two consecutive terms (the
// terms without their cos or sin factor) fall below a millionth of the head, so
// that nodes where cos(k pi x / L) happens to vanish still converge.
void solveMultipleFlowSystems(ProblemState& state, const CalculationOptions& options = {});

}  // namespace quorlan
