// The solutions evaluated term by term at every node, recomputing every coefficient
// and function value where it is used. They are the reference the table-driven
// solutions must match bit for bit, and the baseline of the speed benchmarks. Each
// fills the grids of a state the calculation's layout has laid out (rows, wells
// sorted), as the solutions do.
#pragma once

#include "model/problem_state.h"

namespace quorlan::term_by_term {

void solveSingleFlowSystem(ProblemState& state);
void solveMultipleFlowSystems(ProblemState& state);
void solveLayeredFlowSystem(ProblemState& state);
void solveWellsInUniformFlow(ProblemState& state);

}  // namespace quorlan::term_by_term
