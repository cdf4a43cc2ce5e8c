#include "forms/plan_budget_table.h"

#include <cmath>

#include "model/number_text.h"

namespace quorlan {

namespace {

std::string value(double q) {
  return text::formatG(q, 6);
}

}  // namespace

std::vector<TextTable> planBudgetTables(const ProblemDefinition& problem, const SolvedElements& solved) {
  TextTable elements{"Elements (" + std::string(kPlanBudgetUnit) + ")", {"Element", "Kind", "Discharge"}, {}};
  TextTable segments{"Segments of the lines (" + std::string(kPlanBudgetUnit) + ")",
                     {"Element", "Segment", "Discharge", "Gains or loses"},
                     {}};
  double out = 0.0, in = 0.0;
  for (const ElementRef& element : allElements(problem)) {
    const SolvedElement* found = solved.find(element);
    if (found == nullptr) continue;
    const std::string title = elementTitle(problem, element);
    elements.rows.push_back({title, elementKindLabel(problem, element), value(found->discharge)});
    (found->discharge > 0.0 ? out : in) += found->discharge;
    if (element.kind != ElementKind::line) continue;
    const LineElement& line = problem.elements.lines[static_cast<size_t>(element.index)];
    if (line.kind == LineElementKind::wall || line.kind == LineElementKind::leakyWall) continue;
    const size_t count = line.vertices.size() > 1 ? line.vertices.size() - 1 : 0;
    if (count == 0 || found->parts.size() % count != 0) continue;
    const size_t each = found->parts.size() / count;
    for (size_t s = 0; s < count; ++s) {
      double q = 0.0;
      for (size_t k = 0; k < each; ++k) q += found->parts[s * each + k];
      segments.rows.push_back({title, text::formatD(static_cast<int64_t>(s) + 1), value(q),
                               q > 0.0 ? "gains" : q < 0.0 ? "loses" : ""});
    }
  }
  TextTable balance{"Balance (" + std::string(kPlanBudgetUnit) + ")", {"Term", "Discharge"}, {}};
  balance.rows.push_back({"Taken out by the elements", value(out)});
  balance.rows.push_back({"Put in by the elements", value(in)});
  double total = out + in;
  for (const auto& [kind, q] : solved.others) {
    balance.rows.push_back({kind, value(q)});
    total += q;
  }
  balance.rows.push_back({"Net: what the plan's edges and the far field bring in", value(total)});
  std::vector<TextTable> tables{std::move(elements)};
  if (!segments.rows.empty()) tables.push_back(std::move(segments));
  tables.push_back(std::move(balance));
  return tables;
}

}  // namespace quorlan
