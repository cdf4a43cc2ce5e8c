// What the three-layer section cannot be calculated with: its layers' thickness
// and conductivity and its water table's segments.
#pragma once

#include <optional>
#include <string>

#include "model/problem_definition.h"

namespace quorlan::kinds::layered {

// The first of the layered problem's own parameters that cannot be calculated, as
// a message naming its form label and field.
std::optional<std::string> layeredFlowRefusal(const ProblemDefinition& problem);

}  // namespace quorlan::kinds::layered
