// The flow budget of a section as a block of text that --budget adds at the end
// of the report: the totals, the recharge and discharge areas with their hinge
// points, and the flow systems, in the report's number formats.
#pragma once

#include <ostream>

#include "analysis/section_budget.h"

namespace quorlan::cli {

void writeBudgetReport(const analysis::SectionBudget& budget, std::ostream& out);

}  // namespace quorlan::cli
