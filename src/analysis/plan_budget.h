// The water budget of a plan with elements, over the plan rectangle (the part on
// the aquifer's side of its straight boundaries): every element's discharge
// within it and the flow out through its edges, which close:
//   sum of discharges + outflow through the edges = 0.
// Discharges are m³/day taken out of the aquifer: positive for a pumping well or
// a gaining river segment, negative for recharge. A line sink counts the share of
// each segment within the plan, an area the share of its area within it (a circle
// cut by the plan's edge as a polygon of 4096 sides), the uniform recharge the
// plan's area. The edges' outflow is the normal discharge integrated by adaptive
// Gauss-Legendre quadrature (ten nodes per panel, halved until two halves agree).
#pragma once

#include <string>
#include <vector>

#include "analysis/elements_field.h"
#include "analysis/line_flux.h"

namespace quorlan::analysis {

struct PlanWaterTerm {
  std::string element;  // the element's kind ("well", "river", ...), or "edge" / "boundary"
  std::string name;     // the user's name, or the edge: "west", "east", "south", "north", "boundary 1"
  int source = -1;      // index in its definition list (wells, headWells, lines, areas)
  int part = -1;        // a line's segment; -1 for the whole element
  double discharge = 0.0;
  bool operator==(const PlanWaterTerm&) const = default;
};

struct PlanWaterBudget {
  std::vector<PlanWaterTerm> elements;  // one per element that takes or gives water
  std::vector<PlanWaterTerm> segments;  // every segment of the line sinks
  std::vector<PlanWaterTerm> edges;     // outflow through each stretch of the outline
  double wells = 0.0;       // sum over the wells of both kinds
  double lines = 0.0;       // sum over the line sinks
  double recharge = 0.0;    // areas and uniform recharge (negative: into the aquifer)
  double outflow = 0.0;     // through the edges
  double imbalance = 0.0;   // sum of all of them
  double largest = 0.0;     // the largest |term|
  bool operator==(const PlanWaterBudget&) const = default;
};

PlanWaterBudget planWaterBudget(const ElementsField& field);

// The discharge through a line in a plan with elements, positive to the right of
// the walk from P1 to P2, by the same quadrature.
double elementLineDischarge(const ElementsField& field, const FluxLine& line);

}  // namespace quorlan::analysis
