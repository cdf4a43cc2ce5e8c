// Problem type 0: a homogeneous section beneath a water table of constant slope
// that falls from the left end to the right end, as the cosine series
//   h = D + sL/2 + sum over odd k of (4sL / (pi^2 k^2)) cosh(k pi z/L) / cosh(k pi D/L) cos(k pi x/L)
// with the stream function as its harmonic conjugate.
#pragma once

#include "model/problem_state.h"
#include "solvers/calculation_options.h"

namespace quorlan {

// Fills headGrid and psiGrid for nx * nz nodes from the coordinates the driver laid
// out. Only options.threads, progress and cancel are used; a cancelled run leaves
// the grids partly filled (the driver discards them).
void solveSingleFlowSystem(ProblemState& state, const CalculationOptions& options = {});

}  // namespace quorlan
