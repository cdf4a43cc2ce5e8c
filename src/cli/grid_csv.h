// The --grid table: one line per node, "i,j,x,z,head,psi", columns outer and rows
// inner as the grids are stored; reals with 9 significant digits, enough to read
// back every single-precision value exactly.
#pragma once

#include <ostream>

#include "model/problem_state.h"

namespace quorlan::cli {

void writeGridCsv(const ProblemState& state, std::ostream& out);

}  // namespace quorlan::cli
