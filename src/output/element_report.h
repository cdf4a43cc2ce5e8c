// The report's element block: for a plan with elements, written after the
// stream-function grid, each element the model solved with its strengths and its
// discharge (m³/day taken out of the aquifer), then the totals by kind and the
// plan's balance: the elements' discharge inside it, the inflow through its
// edges and what is left between them (analysis/plan_budget.h). Numbers
// use the report's "%12.3e" with three-digit exponents; elements are numbered
// from 1 within their kind, as the messages name them.
#pragma once

#include <ostream>

#include "model/problem_state.h"

namespace quorlan {

// Nothing for a plan without elements; a line saying why when the model cannot
// be solved.
void writeElementReport(const ProblemState& state, std::ostream& out);

}  // namespace quorlan
