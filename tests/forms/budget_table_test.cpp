// The Flow budget as text: a small budget whose every figure can be read off.
#include "forms/budget_table.h"

#include <gtest/gtest.h>

namespace quorlan {
namespace {

// The expected text pins titles, heads, row order and number format together, with a blank line
// between tables. Changing any of them changes what is copied.
TEST(BudgetTable, CopiesTotalsAreasLeftToRightHingesAndFlowSystemsWithTabs) {
  analysis::SectionBudget budget;
  budget.recharge = 2.5f;
  budget.discharge = 2.4999f;
  // The two lists are merged by their left ends: 0, 62.5, 125, 187.5, which alternates recharge
  // and discharge.
  budget.rechargeAreas = {{0.0f, 62.5f}, {125.0f, 187.5f}};
  budget.dischargeAreas = {{62.5f, 125.0f}, {187.5f, 200.0f}};
  budget.hingePoints = {62.5f, 125.0f, 187.5f};
  // The fields are the recharge range, the discharge range, the flux and the kind. In the text the
  // kind moves to the front and the flux to the end, and 1e-5 is written with a three-digit
  // exponent.
  budget.flowSystems = {{{0.0f, 40.0f}, {187.5f, 200.0f}, 1.5f, analysis::FlowSystemKind::regional},
                        {{40.0f, 62.5f}, {62.5f, 125.0f}, 1e-5f, analysis::FlowSystemKind::local}};
  EXPECT_EQ(tabSeparated(budgetTables(budget)),
            "Totals in m²/day per metre of section width\n"
            "Total\tFlux\n"
            "Recharge\t2.5\n"
            "Discharge\t2.4999\n"
            "\n"
            "Recharge and discharge areas\n"
            "Area\tFrom x (m)\tTo x (m)\n"
            "Recharge\t0\t62.5\n"
            "Discharge\t62.5\t125\n"
            "Recharge\t125\t187.5\n"
            "Discharge\t187.5\t200\n"
            "\n"
            "Hinge points\n"
            "Hinge point\tx (m)\n"
            "1\t62.5\n"
            "2\t125\n"
            "3\t187.5\n"
            "\n"
            "Flow systems, flux in m²/day per metre of section width\n"
            "Flow system\tKind\tRecharge from x (m)\tRecharge to x (m)\tDischarge from x (m)\tDischarge to x "
            "(m)\tFlux\n"
            "1\tregional\t0\t40\t187.5\t200\t1.5\n"
            "2\tlocal\t40\t62.5\t62.5\t125\t1e-005\n");
}

TEST(BudgetTable, ASectionWithoutHingesStillHasEveryTableAndItsHeads) {
  analysis::SectionBudget budget;
  budget.rechargeAreas = {{0.0f, 200.0f}};
  // The tables keep fixed places: totals, areas, hinge points, flow systems. The indices 2 and 3
  // below rely on that.
  const std::vector<TextTable> tables = budgetTables(budget);
  ASSERT_EQ(tables.size(), 4u);
  for (const TextTable& table : tables) {
    EXPECT_FALSE(table.heads.empty()) << table.title;
    // A row with fewer or more cells than heads would shift its columns when pasted.
    for (const auto& row : table.rows) EXPECT_EQ(row.size(), table.heads.size()) << table.title;
  }
  EXPECT_TRUE(tables[2].rows.empty());
  EXPECT_TRUE(tables[3].rows.empty());
}

}  // namespace
}  // namespace quorlan
