// The water budget of a plan with elements: what each element the user defined
// takes out of the aquifer (m³/day: positive for an extracting well or a gaining
// river segment, negative for recharge), segment by segment for the lines, and
// the flow through the plan's edges, which close with the elements' shares
// inside the plan:
//   inflow through the edges - what the elements take out inside = 0
// (Strack, 1989: the divergence of the discharge vector is the extraction).
//
// The plan is the rectangle on the aquifer's side of its straight boundaries. A
// well on its outline counts the share of the turn the plan makes there (a half
// on an edge, a quarter at a corner), a line sink counts the share of each segment within it, an area the share of its
// area within it (a circle cut by an edge as a polygon of 4096 sides), the
// uniform recharge the plan's area. The edges' flow is the normal discharge
// integrated by adaptive Gauss-Legendre quadrature (ten nodes a panel, halved
// until two halves agree). What the summary's `elements` and `planBudget`, the
// report's element block, the window's Flow budget, --write-elements and scripts
// show.
#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "analysis/elements_field.h"
#include "analysis/line_flux.h"
#include "model/plan_elements_check.h"
#include "model/plan_elements_geojson.h"

namespace quorlan::analysis {

struct ElementDischarge {
  std::string element;  // the kind as files spell it: "well", "river", "uniformRecharge", ...
  std::string name;
  ElementPlace place;   // its list and index in the definition; `model` for model-wide ones
  double discharge = 0.0;      // m³/day out of the aquifer, the whole element
  std::vector<double> parts;   // per strength: a line's segments, m³/day
  double withinPlan = 0.0;     // the share of `discharge` taken inside the plan (planBudget)
  bool operator==(const ElementDischarge&) const = default;
};

// Every element that takes or gives water, in the model's order (the uniform flow,
// the constant, walls and inhomogeneities, which take none, left out). Their
// shares within the plan are left at zero: planBudget works them out.
std::vector<ElementDischarge> elementDischarges(const PlanModel& model);

// The discharges by the definition's lists, for elementsGeoJson.
SolvedElementValues solvedElementValues(const std::vector<ElementDischarge>& discharges,
                                        const ProblemDefinition& problem);

// Totals of the whole discharges by kind, in the order the kinds first come.
struct DischargeTotal {
  std::string element;
  double discharge = 0.0;
  bool operator==(const DischargeTotal&) const = default;
};
std::vector<DischargeTotal> dischargeTotals(const std::vector<ElementDischarge>& discharges);

// The flow out through one stretch of the plan's outline.
struct PlanEdgeFlow {
  std::string name;       // "west", "east", "south", "north", or "boundary 1", "boundary 2"
  bool boundary = false;  // on a straight boundary rather than the rectangle's edge
  double outflow = 0.0;   // m³/day leaving the plan through it
  bool operator==(const PlanEdgeFlow&) const = default;
};

struct PlanBudget {
  std::vector<ElementDischarge> elements;  // with their shares within the plan
  std::vector<DischargeTotal> totals;      // whole discharges by kind
  std::vector<PlanEdgeFlow> edges;         // counter-clockwise round the plan
  // The shares within the plan: wells of both kinds, line sinks, recharge (areas
  // and uniform recharge), and their sum.
  double wells = 0.0, lines = 0.0, recharge = 0.0;
  double elementsInside = 0.0;
  double edgeInflow = 0.0;   // m³/day coming in through the edges (minus their outflows)
  double imbalance = 0.0;    // edgeInflow - elementsInside: zero in steady flow
  double largest = 0.0;      // the largest |term|, element share or edge
  bool everyElementInside = true;  // every element's whole discharge is inside the plan
  bool operator==(const PlanBudget&) const = default;
};

PlanBudget planBudget(const ElementsField& field);
// The budget of the model solved from `problem`, or why it cannot be solved.
std::variant<PlanBudget, std::string> planBudget(const ProblemDefinition& problem);

// The discharge through a line in a plan with elements, positive to the right of
// the walk from P1 to P2, by the same quadrature.
double elementLineDischarge(const ElementsField& field, const FluxLine& line);

}  // namespace quorlan::analysis
