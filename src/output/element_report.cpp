/*
 * Writes the plan-element block of the report as text: a row for each discharge, then totals by
 * kind, then the balance. One call to planBudget supplies the figures, so the function only
 * numbers, sums and lays out. A plan without elements adds nothing, and a failed solve leaves the
 * heading followed by the reason.
 */
#include "output/element_report.h"

#include <algorithm>
#include <string>

#include "analysis/plan_budget.h"
#include "model/number_text.h"

namespace quorlan {

namespace {

std::string e(double value) {
  return text::formatE(value, 3, 12);
}

// Pads to the column width but keeps at least one space after the text: with width 24, 30
// characters become 31, so a long name shifts the rest of its row.
std::string word(const std::string& text, size_t width) {
  std::string padded = text;
  padded.resize(std::max(padded.size() + 1, width), ' ');
  return padded;
}

}  // namespace

void writeElementReport(const ProblemState& state, std::ostream& out) {
  if (!planHasElements(state.problem)) return;
  out << "\n\n Plan elements, discharge out of the aquifer in Cubic Meters Per Day\n\n";
  auto outcome = analysis::planBudget(state.problem);
  if (auto* why = std::get_if<std::string>(&outcome)) {
    out << "The elements could not be solved: " << *why << "\n";
    return;
  }
  const analysis::PlanBudget& budget = std::get<analysis::PlanBudget>(outcome);
  const std::vector<analysis::ElementDischarge>& discharges = budget.elements;
  out << word("Element", 18) << word("Name", 24) << "   Discharge  Parts\n";
  std::vector<std::pair<std::string, int>> numbered;
  for (const analysis::ElementDischarge& d : discharges) {
    // Counts per kind in order of first appearance: kinds A, B, A are labelled A 1, B 1, A 2.
    auto found = std::find_if(numbered.begin(), numbered.end(), [&](const auto& n) { return n.first == d.element; });
    // The iterator is taken back from insert because growing the vector can invalidate the old
    // one.
    if (found == numbered.end()) found = numbered.insert(numbered.end(), {d.element, 0});
    ++found->second;
    out << word(d.element + " " + std::to_string(found->second), 18) << word(d.name.empty() ? "-" : d.name, 24)
        << e(d.discharge);
    if (d.parts.size() > 1)
      for (const double part : d.parts) out << e(part);
    out << '\n';
  }
  out << "\nTotals by kind\n";
  double sum = 0.0;
  for (const analysis::DischargeTotal& t : budget.totals) {
    out << word(t.element, 18) << e(t.discharge) << '\n';
    sum += t.discharge;
  }
  out << word("Sum", 18) << e(sum) << '\n';
  out << "\nBalance of the plan\n";
  out << word("Inside", 18) << e(budget.elementsInside) << '\n';
  out << word("Edge inflow", 18) << e(budget.edgeInflow) << '\n';
  out << word("Imbalance", 18) << e(budget.imbalance) << '\n';
}

}  // namespace quorlan
