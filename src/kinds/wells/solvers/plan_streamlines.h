// Streamlines of a plan with elements, traced through the discharge where the
// stream function cannot be contoured: line sinks (rivers, drains, given line
// sinks) and area sinks (recharge areas, the uniform recharge) take or give water
// along their length or over their area, so Psi is multivalued or undefined there.
//
// Each streamline starts at a seed and follows Q forward (fourth-order Runge-Kutta
// steps of the direction of Q, so that every drawn line is tangent to the flow)
// until it leaves the rectangle, reaches an element that takes the water
// (PlanElement::pathEnd), stops at a stagnation point, or runs out of steps. The
// seeds carry equal discharge: every source of water into the rectangle is sampled
// (the inflow across its edges, injecting wells, the water leaving either side of
// a river segment, recharge areas and the uniform recharge over their area) and
// the seeds sit where the running sum of the samples' discharge crosses
// (k + 1/2) times the total over the count, so the density of lines shows the
// flow's strength as contours of Psi would.
#pragma once

#include <array>
#include <vector>

#include "kinds/wells/solvers/plan_model.h"

namespace quorlan {

struct PlanStreamlineRequest {
  double xMin = 0.0, xMax = 1.0, yMin = 0.0, yMax = 1.0;  // the rectangle, m
  int count = 20;                                          // streamlines over the total inflow
};

struct PlanStreamline {
  std::vector<std::array<double, 2>> points;  // x, y in m, downstream
  double discharge = 0.0;  // the running sum of the inflow at its seed, m³/day
};

// True when some element gives or takes water along a line or over an area, so
// that the plan's streamlines are traced rather than contoured.
bool planHasDistributedSinks(const PlanModel& model);

// The streamlines, in the order of their seeds; the definition gives the recharge
// areas' shapes. The same bits on every machine and thread count (the seeds in a
// fixed order, each line traced on its own).
std::vector<PlanStreamline> tracePlanStreamlines(const PlanModel& model, const ProblemDefinition& problem,
                                                 const PlanStreamlineRequest& request);

}  // namespace quorlan
