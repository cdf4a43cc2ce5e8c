// Why the current problem cannot be calculated, checked before any work is done.
#pragma once

#include <optional>
#include <string>

#include "model/problem_state.h"

namespace quorlan {

// A message naming the parameter (by its form label and its field name) and what is
// wrong with it, or nothing when the problem can be calculated: the grid, then what
// every section (a length) or every plan (a rectangle) needs, then the kind's own
// checks (its SolutionKind::refusal, in its folder), then the node limit.
std::optional<std::string> refusalBeforeCalculation(const ProblemState& state);

}  // namespace quorlan
