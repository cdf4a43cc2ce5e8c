// The Flow budget window's tables as text, without widgets: the totals, the
// recharge and discharge areas left to right, the hinge points and the flow
// systems, and the whole as tab-separated lines that paste into a spreadsheet.
// Fluxes are m²/day per metre of section width, positions metres along x.
#pragma once

#include <string>
#include <vector>

#include "analysis/section_budget.h"

namespace quorlan {

inline constexpr const char* kFlowBudgetTitle = "Flow budget";
inline constexpr const char* kBudgetUnit = "m²/day per metre of section width";

struct TextTable {
  std::string title;
  std::vector<std::string> heads;
  std::vector<std::vector<std::string>> rows;  // as many cells as heads
};

std::vector<TextTable> budgetTables(const analysis::SectionBudget& budget);

// Each table as its title, its heads and its rows, one line each with the cells
// apart by tabs, the tables apart by an empty line.
std::string tabSeparated(const std::vector<TextTable>& tables);

}  // namespace quorlan
