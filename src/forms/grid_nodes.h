// How many grid nodes a calculation of the given size will lay out, counting the
// rows the solution adds (two per well for the wells problem, at least nine rows
// for the layered one), so a form can refuse a size the calculation cannot hold.
#pragma once

#include <cstdint>

#include "model/problem_state.h"

namespace quorlan {

int64_t gridNodeEstimate(int32_t problemType, int32_t nxNew, int32_t nzNew, const ProblemState& state);

}  // namespace quorlan
