// The first steps of a calculation, before the solution runs: extremes reset, the
// extent of the problem type, the grid laid out for nx by nz and evenly spaced
// coordinates over the extent.
#pragma once

#include "model/problem_state.h"

namespace quorlan {

void layOutGridForSolution(ProblemState& state);

}  // namespace quorlan
