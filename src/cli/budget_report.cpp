/*
 * Lays out a finished SectionBudget as text and calculates nothing itself. Numbers share one
 * formatter and kind names are padded, which keeps the rows of the flow system table in columns.
 */
#include "cli/budget_report.h"

#include <algorithm>

#include "model/number_text.h"

namespace quorlan::cli {

namespace {

std::string e(double value) {
  return text::formatE(value, 3, 12);
}

// The width is the larger of 13 and the word's own length, so resize never cuts: 5 letters gain 8
// blanks, and 15 stay whole.
std::string padded(std::string word) {
  word.resize(std::max<size_t>(word.size(), 13), ' ');
  return word;
}

// An empty list still prints its title.
void intervals(const char* title, const std::vector<analysis::Interval>& list, std::ostream& out) {
  out << title << '\n';
  for (const analysis::Interval& interval : list) out << e(interval.x0) << e(interval.x1) << '\n';
}

}  // namespace

void writeBudgetReport(const analysis::SectionBudget& budget, std::ostream& out) {
  out << "\n\n FLOW BUDGET (m2/day per metre of section width)\n\n";
  out << "Total recharge:  " << e(budget.recharge) << '\n';
  out << "Total discharge: " << e(budget.discharge) << '\n';
  intervals("\nRecharge areas, x from, x to:", budget.rechargeAreas, out);
  intervals("\nDischarge areas, x from, x to:", budget.dischargeAreas, out);
  out << "\nHinge points, x:\n";
  for (float x : budget.hingePoints) out << e(x) << '\n';
  out << "\nFlow systems: kind, recharge from, to, discharge from, to, flux:\n";
  for (const analysis::FlowSystem& system : budget.flowSystems)
    out << padded(analysis::flowSystemKindName(system.kind)) << e(system.recharge.x0) << e(system.recharge.x1)
        << e(system.discharge.x0) << e(system.discharge.x1) << e(system.flux) << '\n';
}

}  // namespace quorlan::cli
