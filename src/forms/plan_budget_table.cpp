/*
 * Lays out a computed plan budget as text tables. The element and segment rows follow the order of
 * the problem's elements, each matched to its budget term by kind and index, and show the whole
 * discharge. The balance walks the budget's own terms instead and uses the share within the plan,
 * so its totals need not equal the sum of the element rows.
 */
#include "forms/plan_budget_table.h"

#include <cmath>
#include <optional>

#include "forms/element_editing.h"
#include "model/number_text.h"

namespace quorlan {

namespace {

std::string value(double q) {
  return text::formatG(q, 6);
}

// The element of the definition a budget term comes from; none for model-wide terms.
std::optional<ElementRef> referenceOf(const ElementPlace& place) {
  switch (place.family) {
    case ElementFamily::well: return ElementRef{ElementKind::well, place.index};
    case ElementFamily::headWell: return ElementRef{ElementKind::headWell, place.index};
    case ElementFamily::line: return ElementRef{ElementKind::line, place.index};
    case ElementFamily::area: return ElementRef{ElementKind::area, place.index};
    // Terms of the other families have no element to refer to; planBudgetTables lists them by name
    // in the balance.
    default: return std::nullopt;
  }
}

const analysis::ElementDischarge* termOf(const analysis::PlanBudget& budget, const ElementRef& element) {
  // An empty reference equals no element, so a model-wide term is never returned here.
  for (const analysis::ElementDischarge& d : budget.elements)
    if (referenceOf(d.place) == element) return &d;
  return nullptr;
}

}  // namespace

std::vector<TextTable> planBudgetTables(const ProblemDefinition& problem, const analysis::PlanBudget& budget) {
  TextTable elements{"Elements (" + std::string(kPlanBudgetUnit) + ")", {"Element", "Kind", "Discharge"}, {}};
  TextTable segments{"Segments of the lines (" + std::string(kPlanBudgetUnit) + ")",
                     {"Element", "Segment", "Discharge", "Gains or loses"},
                     {}};
  for (const ElementRef& element : allElements(problem)) {
    const analysis::ElementDischarge* found = termOf(budget, element);
    // An element without a budget term gets no row in either table.
    if (found == nullptr) continue;
    const std::string title = elementTitle(problem, element);
    elements.rows.push_back({title, elementKindLabel(problem, element), value(found->discharge)});
    if (element.kind != ElementKind::line) continue;
    const LineElement& line = problem.elements.lines[static_cast<size_t>(element.index)];
    // A line of n vertices has n - 1 segments. The size is tested first because subtracting 1 from
    // an unsigned 0 would wrap to a huge count.
    const size_t count = line.vertices.size() > 1 ? line.vertices.size() - 1 : 0;
    // The zero test must stay in front, as it guards the remainder. Parts that do not divide
    // evenly among the segments cannot be assigned to them, so the line then keeps its element row
    // only.
    if (count == 0 || found->parts.size() % count != 0) continue;
    // The parts lie segment after segment, `each` to a segment. With 4 vertices and 6 parts there
    // are 3 segments of 2 parts, and the second (s = 1) adds parts 2 and 3.
    const size_t each = found->parts.size() / count;
    for (size_t s = 0; s < count; ++s) {
      double q = 0.0;
      for (size_t k = 0; k < each; ++k) q += found->parts[s * each + k];
      segments.rows.push_back({title, text::formatD(static_cast<int64_t>(s) + 1), value(q),
                               q > 0.0 ? "gains" : q < 0.0 ? "loses" : ""});
    }
  }
  // The balance over the plan: each term's share within it, the edges' outflow,
  // and what they leave between them.
  TextTable balance{"Balance of the plan (" + std::string(kPlanBudgetUnit) + ")", {"Term", "Discharge"}, {}};
  // The sign chooses the sum and is kept: shares of 120, -30 and -10 give 120 taken out and -40
  // put in.
  double out = 0.0, in = 0.0;
  std::vector<std::vector<std::string>> others;
  for (const analysis::ElementDischarge& d : budget.elements) {
    // Held back so that these rows come after the two totals, which are complete only when the
    // loop ends.
    if (!referenceOf(d.place)) {
      others.push_back({d.element, value(d.withinPlan)});
      continue;
    }
    (d.withinPlan > 0.0 ? out : in) += d.withinPlan;
  }
  balance.rows.push_back({"Taken out by the elements within the plan", value(out)});
  balance.rows.push_back({"Put in by the elements within the plan", value(in)});
  balance.rows.insert(balance.rows.end(), others.begin(), others.end());
  for (const analysis::PlanEdgeFlow& edge : budget.edges)
    balance.rows.push_back({edge.boundary ? "Out through " + edge.name : "Out through the " + edge.name + " edge",
                            value(edge.outflow)});
  // The sum of the rows above: what the edges bring in less what is taken out.
  balance.rows.push_back({"Net: steady flow makes it zero", value(-budget.imbalance)});
  // The segments' table is left out when it has no rows, so callers get two or three tables and
  // should not find the balance by a fixed index; it is the last one.
  std::vector<TextTable> tables{std::move(elements)};
  if (!segments.rows.empty()) tables.push_back(std::move(segments));
  tables.push_back(std::move(balance));
  return tables;
}

}  // namespace quorlan
