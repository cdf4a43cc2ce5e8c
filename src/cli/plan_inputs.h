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

// --annotate and --equal-discharge, after the parameters (the problem type decides
// whether equal discharge means anything).
std::optional<std::string> applyDisplayOptions(const BatchPlan& plan, ProblemState& state);

}  // namespace quorlan::cli
