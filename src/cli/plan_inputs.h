// Applies the parameter options of a plan to a problem state, in the order the
// batch command documents: problem type, field values, wells, segments.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/batch_plan.h"
#include "model/problem_state.h"

namespace quorlan::cli {

// On a refusal the state may be partly changed; callers work on a copy.
// Any change of a parameter switches the drawing of the old results off, as the
// parameter forms do; the display scales leave it on.
std::optional<std::string> applyParameters(const BatchPlan& plan, ProblemState& state);

// --annotate, --equal-discharge and --transformed-section, after the parameters
// (the problem type decides whether the last two mean anything).
std::optional<std::string> applyDisplayOptions(const BatchPlan& plan, ProblemState& state);

}  // namespace quorlan::cli
