/*
 * Lays a computed section budget out as tables of ready-formatted strings and joins such tables
 * into one text. budgetTables fixes the order of the tables and the precision of the numbers;
 * tabSeparated knows nothing of budgets and works on whatever tables it is given.
 */
#include "forms/budget_table.h"

#include <algorithm>

#include "model/number_text.h"

namespace quorlan {

namespace {

std::string number(double value) {
  return text::formatG(value, 6);
}

}  // namespace

std::vector<TextTable> budgetTables(const analysis::SectionBudget& budget) {
  std::vector<TextTable> tables;
  tables.push_back({std::string("Totals in ") + kBudgetUnit,
                    {"Total", "Flux"},
                    {{"Recharge", number(budget.recharge)}, {"Discharge", number(budget.discharge)}}});

  // Pairs each interval with its kind so that both lists can be sorted as one.
  struct Area {
    const char* kind;
    analysis::Interval interval;
  };
  std::vector<Area> areas;
  for (const analysis::Interval& a : budget.rechargeAreas) areas.push_back({"Recharge", a});
  for (const analysis::Interval& a : budget.dischargeAreas) areas.push_back({"Discharge", a});
  // The sort is stable, so where two areas start at the same x the recharge area, added first,
  // stays ahead.
  std::stable_sort(areas.begin(), areas.end(),
                   [](const Area& a, const Area& b) { return a.interval.x0 < b.interval.x0; });
  TextTable areaTable{"Recharge and discharge areas", {"Area", "From x (m)", "To x (m)"}, {}};
  for (const Area& a : areas)
    areaTable.rows.push_back({a.kind, number(a.interval.x0), number(a.interval.x1)});
  tables.push_back(std::move(areaTable));

  TextTable hinges{"Hinge points", {"Hinge point", "x (m)"}, {}};
  for (size_t i = 0; i < budget.hingePoints.size(); ++i)
    hinges.rows.push_back({std::to_string(i + 1), number(budget.hingePoints[i])});
  tables.push_back(std::move(hinges));

  TextTable systems{std::string("Flow systems, flux in ") + kBudgetUnit,
                    {"Flow system", "Kind", "Recharge from x (m)", "Recharge to x (m)",
                     "Discharge from x (m)", "Discharge to x (m)", "Flux"},
                    {}};
  for (size_t i = 0; i < budget.flowSystems.size(); ++i) {
    const analysis::FlowSystem& s = budget.flowSystems[i];
    systems.rows.push_back({std::to_string(i + 1), analysis::flowSystemKindName(s.kind),
                            number(s.recharge.x0), number(s.recharge.x1), number(s.discharge.x0),
                            number(s.discharge.x1), number(s.flux)});
  }
  tables.push_back(std::move(systems));
  return tables;
}

std::string tabSeparated(const std::vector<TextTable>& tables) {
  std::string text;
  // The tab goes before each cell but the first, so no line ends in one. Cells are written as they
  // are: a tab or line break inside a cell would shift the columns.
  const auto line = [&text](const std::vector<std::string>& cells) {
    for (size_t i = 0; i < cells.size(); ++i) text += (i > 0 ? "\t" : "") + cells[i];
    text += '\n';
  };
  for (size_t t = 0; t < tables.size(); ++t) {
    if (t > 0) text += '\n';
    text += tables[t].title + '\n';
    line(tables[t].heads);
    for (const std::vector<std::string>& row : tables[t].rows) line(row);
  }
  return text;
}

}  // namespace quorlan
