/*
 * Solves the plan model and files the result under the elements of the definition, so that a table
 * row or a river segment can look up its own values. solveElements runs the model and gathers
 * strengths and discharges, elementFlows spreads a line's parts over its segments, and
 * drawnElementFlows chains the two for a picture. Nothing is kept between calls, so each
 * solveElements call solves the model anew.
 */
#include "forms/element_results.h"

#include <algorithm>
#include <exception>
#include <string_view>

#include "kinds/wells/solvers/plan_model.h"

namespace quorlan {

namespace {

// The definition list an element of the model comes from, by its kind's name.
std::optional<ElementKind> sourceKind(std::string_view kind) {
  // The names must match the model's kindName() exactly. A name not listed here gives nothing, and
  // solveElements then books its discharge under the model-wide terms instead of under an element.
  if (kind == "well") return ElementKind::well;
  if (kind == "headWell") return ElementKind::headWell;
  if (kind == "river" || kind == "drain" || kind == "lineSink" || kind == "wall" || kind == "leakyWall")
    return ElementKind::line;
  if (kind == "recharge" || kind == "inhomogeneity" || kind == "areaSink") return ElementKind::area;
  return std::nullopt;
}

}  // namespace

const SolvedElement* SolvedElements::find(const ElementRef& element) const {
  for (const SolvedElement& e : elements)
    if (e.element == element) return &e;
  return nullptr;
}

std::variant<SolvedElements, std::string> solveElements(const ProblemDefinition& problem) {
  auto outcome = PlanModel::solve(problem);
  if (auto* refusal = std::get_if<std::string>(&outcome)) return *refusal;
  const PlanModel& model = std::get<PlanModel>(outcome);
  SolvedElements solved;
  for (const auto& element : model.elements()) {
    const std::optional<ElementKind> kind = sourceKind(element->kindName());
    // Without a known kind and a source index of 0 or more there is no definition entry to point
    // at, so just a non-zero discharge is kept, under the kind's name.
    if (!kind || element->sourceIndex() < 0) {
      const double q = element->discharge();
      if (q != 0.0) solved.others.emplace_back(element->kindName(), q);
      continue;
    }
    SolvedElement e;
    e.element = {*kind, element->sourceIndex()};
    for (int k = 0; k < element->strengthCount(); ++k) {
      e.strength += element->strength(k);
      // The order of the parts matters: elementFlows assigns them to segments by position.
      e.parts.push_back(element->partDischarge(k));
    }
    e.discharge = element->discharge();
    // One element of the definition may be made of several of the model's (a
    // string and its parts): they add up.
    bool merged = false;
    for (SolvedElement& known : solved.elements)
      if (known.element == e.element) {
        known.strength += e.strength;
        known.discharge += e.discharge;
        known.parts.insert(known.parts.end(), e.parts.begin(), e.parts.end());
        merged = true;
      }
    if (!merged) solved.elements.push_back(std::move(e));
  }
  return solved;
}

std::optional<PlanElementFlows> drawnElementFlows(const ProblemState& state) {
  const DisplaySettings& display = state.display;
  // Checked before solving, so that a picture without results does not pay for a solve.
  if (!display.headReady.isOn() && !display.psiReady.isOn()) return std::nullopt;
  const PlanElements& e = state.problem.elements;
  const bool flowing = std::any_of(e.lines.begin(), e.lines.end(), [](const LineElement& line) {
    return line.kind == LineElementKind::river || line.kind == LineElementKind::drain ||
           line.kind == LineElementKind::lineSink;
  });
  if (!flowing || !planHasElements(state.problem)) return std::nullopt;
  try {
    auto solved = solveElements(state.problem);
    if (const auto* values = std::get_if<SolvedElements>(&solved)) {
      PlanElementFlows flows = elementFlows(*values, e);
      if (!flows.empty()) return flows;
    }
  } catch (const std::exception&) {
    // Nothing to colour by: the rivers keep their own colour.
  }
  return std::nullopt;
}

PlanElementFlows elementFlows(const SolvedElements& solved, const PlanElements& elements) {
  PlanElementFlows flows;
  flows.segmentDischarge.resize(elements.lines.size());
  bool any = false;
  for (size_t l = 0; l < elements.lines.size(); ++l) {
    const SolvedElement* e = solved.find({ElementKind::line, static_cast<int32_t>(l)});
    // The size is unsigned, so a line without vertices would wrap to a huge count if 1 were
    // subtracted unchecked.
    const size_t segments = elements.lines[l].vertices.size() > 1 ? elements.lines[l].vertices.size() - 1 : 0;
    // A segment of several strengths (a higher order along it) gains or loses their sum.
    if (e != nullptr && segments > 0 && !e->parts.empty() && e->parts.size() % segments == 0) {
      // With 4 segments and 8 parts, each is 2: parts 0 and 1 add up in segment 0, parts 6 and 7
      // in segment 3.
      const size_t each = e->parts.size() / segments;
      std::vector<double> perSegment(segments, 0.0);
      for (size_t k = 0; k < e->parts.size(); ++k) perSegment[k / each] += e->parts[k];
      flows.segmentDischarge[l] = std::move(perSegment);
      any = true;
    }
  }
  // The vector was sized to one slot per line, so it is emptied when no line received values.
  if (!any) flows.segmentDischarge.clear();
  return flows;
}

}  // namespace quorlan
