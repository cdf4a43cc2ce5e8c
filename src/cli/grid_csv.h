// The --grid table: one line per node, "i,j,x,z,head,psi", columns outer and rows
// inner as the grids are stored; reals with 9 significant digits, enough to read
// back every single-precision value exactly.
#pragma once

#include <ostream>

#include "model/problem_state.h"

namespace quorlan::cli {

// With `ages` (the ages at the same nodes, from --ages) each line gains an "age"
// column in days.
void writeGridCsv(const ProblemState& state, std::ostream& out, const std::vector<float>* ages = nullptr);

}  // namespace quorlan::cli
