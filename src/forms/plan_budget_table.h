// The Flow budget window's tables for a plan with elements, without widgets: the
// discharge of every element (m³/day taken out of the aquifer: positive for a
// well that extracts or a gaining river), each river's, drain's and line sink's
// segments, and the plan's balance (analysis/plan_budget.h): what the elements
// take out and put in within the plan, the model-wide terms, the outflow through
// each stretch of the plan's outline, and their net, which steady flow makes zero.
#pragma once

#include <vector>

#include "analysis/plan_budget.h"
#include "forms/budget_table.h"

namespace quorlan {

inline constexpr const char* kPlanBudgetUnit = "m³/day taken out of the aquifer";

std::vector<TextTable> planBudgetTables(const ProblemDefinition& problem, const analysis::PlanBudget& budget);

}  // namespace quorlan
