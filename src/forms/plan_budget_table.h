// The Flow budget window's tables for a plan with elements, without widgets: the
// discharge of every element (m³/day taken out of the aquifer: positive for a
// well that extracts or a gaining river), each river's, drain's and line sink's
// segments, and the balance: what the elements take out, what they put in, the
// model-wide terms, and the net that the plan's edges and the far field make up.
#pragma once

#include <vector>

#include "forms/budget_table.h"
#include "forms/element_results.h"

namespace quorlan {

inline constexpr const char* kPlanBudgetUnit = "m³/day taken out of the aquifer";

std::vector<TextTable> planBudgetTables(const ProblemDefinition& problem, const SolvedElements& solved);

}  // namespace quorlan
