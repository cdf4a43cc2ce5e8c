// The probability maps a run of the batch command asks for (--probability-map),
// from its problem and its analysis options (--isochrones, --time-limit).
#pragma once

#include <atomic>
#include <string>
#include <variant>

#include "cli/batch_plan.h"
#include "ensemble/capture_map.h"
#include "model/problem_state.h"

namespace quorlan::cli {

// On refusal, one line naming the option and what is wrong.
std::variant<ensemble::CaptureCounts, std::string> probabilityMaps(const BatchPlan& plan,
                                                                   const ProblemState& state,
                                                                   const std::atomic<bool>* cancel);

}  // namespace quorlan::cli
