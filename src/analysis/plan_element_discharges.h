// What a solved plan model says about each element the user defined: its
// discharge (m³/day taken out of the aquifer, positive for an extracting well or
// a gaining river), by the list of the definition it came from, and the totals
// by kind. What the summary's `elements` and `planBudget`, the report's element
// block, --write-elements and scripts show.
#pragma once

#include <string>
#include <vector>

#include "kinds/wells/solvers/plan_model.h"
#include "model/plan_elements_check.h"
#include "model/plan_elements_geojson.h"
#include "model/plane_geometry.h"

namespace quorlan::analysis {

struct ElementDischarge {
  std::string element;  // the kind as files spell it: "well", "river", "uniformRecharge", ...
  std::string name;
  ElementPlace place;   // its list and index in the definition; `model` for model-wide ones
  double discharge = 0.0;            // m³/day out of the aquifer
  std::vector<double> parts;         // per segment or part (a river's segments), m³/day
};

// Every element that takes or gives water, in the model's order (the uniform flow
// and the constant, which take none, left out).
std::vector<ElementDischarge> elementDischarges(const PlanModel& model);

// The discharges by the definition's lists, for elementsGeoJson.
SolvedElementValues solvedElementValues(const std::vector<ElementDischarge>& discharges,
                                        const ProblemDefinition& problem);

// Totals of the discharges by kind, in a fixed order of kinds, and their sum.
struct DischargeTotal {
  std::string element;
  double discharge = 0.0;
};
std::vector<DischargeTotal> dischargeTotals(const std::vector<ElementDischarge>& discharges);

// The budget of the plan's rectangle: the totals by kind, the net inflow through
// its edges (the discharge vector's normal component integrated along them,
// Gauss-Legendre on equal panels) and what stays unexplained, the edges' inflow
// less the discharge of the elements that lie inside (a line or an area inside
// when all its vertices are). Steady flow makes it vanish (Strack, 1989: the
// divergence of the discharge vector is the extraction).
struct PlanBudget {
  std::vector<DischargeTotal> totals;
  double elementsInside = 0.0;  // m³/day taken out inside the rectangle
  double edgeInflow = 0.0;      // m³/day flowing in through the edges
  double imbalance = 0.0;       // edgeInflow - elementsInside
  bool everyElementInside = true;
};
PlanBudget planBudget(const PlanModel& model, const std::vector<ElementDischarge>& discharges,
                      const ProblemDefinition& problem, const WorldRect& plan);

// The discharges and the budget of a solved plan, as the batch command's outputs
// take them.
struct PlanElementResults {
  std::vector<ElementDischarge> discharges;
  PlanBudget budget;
};

}  // namespace quorlan::analysis
