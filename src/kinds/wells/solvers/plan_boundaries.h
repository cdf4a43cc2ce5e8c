// The plan's straight boundaries as images (Strack, 1989): one line, or two
// perpendicular ones, each no-flow or of constant head.
#pragma once

#include <string>
#include <variant>

#include "kinds/wells/solvers/plan_model.h"

namespace quorlan {

// The images of the definition's boundaries, or why they cannot be used (naming
// the boundary).
std::variant<BoundaryImages, std::string> boundaryImages(const PlanElements& elements);

}  // namespace quorlan
