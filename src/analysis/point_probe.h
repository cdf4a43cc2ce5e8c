// Values at given points, from the problem's analytic solution at each point (never
// a grid): the head, the potential whose negative gradient is the flux, and the
// flux. What --probe writes and what scripts evaluate.
//
//  - Sections (x, z): the head h in m as the calculation's solution gives it at the
//    point (a node's bits at a node), the potential K h in m²/day with the point's
//    conductivity, and the Darcy flux q = -K grad h in m/day from the analysis's
//    series.
//  - The classic plan (x, y): the discharge potential Phi in m²/day as the
//    calculation's solution gives it (the values of the grid), and the Darcy flux
//    q = -grad Phi in m/day; no head, since no reference fixes Phi's constant.
//  - A plan with elements: the solved model's head in m, discharge potential Phi
//    in m³/day and discharge vector Q = -grad Phi in m²/day (Strack, 1989).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "model/problem_definition.h"

namespace quorlan::analysis {

struct ProbePoint {
  double x = 0.0;
  double y = 0.0;  // sections: z
  bool operator==(const ProbePoint&) const = default;
};

struct ProbeValues {
  double x = 0.0;
  double y = 0.0;              // sections: z
  std::optional<double> head;  // m; none in a plan without a reference head
  double potential = 0.0;      // m²/day
  double qx = 0.0;
  double qy = 0.0;  // sections: qz
  bool operator==(const ProbeValues&) const = default;
};

// The values at every point, in order, or why the problem cannot be evaluated
// (analysisRefusal's message).
std::variant<std::vector<ProbeValues>, std::string> probeValues(const ProblemDefinition& problem,
                                                                std::span<const ProbePoint> points);

}  // namespace quorlan::analysis
