// What a solution says about each of the plan's elements, for the window's table,
// its budget and the picture's river colours: the solved strength (the sum of an
// element's strengths) and its discharge, m³/day taken out of the aquifer
// (positive for a well that extracts or a gaining river), with the parts of a
// line element segment by segment.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "forms/element_editing.h"
#include "plot/plan_element_drawing.h"

namespace quorlan {

struct SolvedElement {
  ElementRef element;
  double strength = 0.0;
  double discharge = 0.0;
  std::vector<double> parts;  // each strength's discharge: the segments of a line
};

struct SolvedElements {
  std::vector<SolvedElement> elements;
  // The model-wide terms by kind name ("uniformRecharge", ...), not in the list above.
  std::vector<std::pair<std::string, double>> others;
  const SolvedElement* find(const ElementRef& element) const;
};

// The plan's model solved from the definition, or why it cannot be.
std::variant<SolvedElements, std::string> solveElements(const ProblemDefinition& problem);

// The line elements' segment discharges, as the picture colours the rivers by.
PlanElementFlows elementFlows(const SolvedElements& solved, const PlanElements& elements);

// The segment discharges a picture of `state` shows: while its results are drawn
// and it has rivers, drains or line sinks, from its model solved again (the
// results keep no strengths); nothing otherwise, or when it cannot be solved.
std::optional<PlanElementFlows> drawnElementFlows(const ProblemState& state);

}  // namespace quorlan
