// Why the current problem cannot be calculated, checked before any work is done.
#pragma once

#include <optional>
#include <string>

#include "model/problem_state.h"

namespace quorlan {

// A message naming the parameter (by its form label and its field name) and what is
// wrong with it, or nothing when the problem can be calculated.
std::optional<std::string> refusalBeforeCalculation(const ProblemState& state);

// Each kind's own checks, after the ones every section (a length) or every plan (a
// rectangle) shares.
std::optional<std::string> singleFlowRefusal(const ProblemDefinition& problem);
std::optional<std::string> multipleFlowRefusal(const ProblemDefinition& problem);
std::optional<std::string> layeredFlowRefusal(const ProblemDefinition& problem);
std::optional<std::string> wellsRefusal(const ProblemDefinition& problem);

}  // namespace quorlan
