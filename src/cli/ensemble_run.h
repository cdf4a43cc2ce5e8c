// The realisations a run of the batch command asks for (--probability-map,
// --ensemble-statistics, --realization-table), from its problem and its analysis
// options (--isochrones, --time-limit, --pathline, --budget, --flux-line).
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <variant>

#include "cli/batch_plan.h"
#include "ensemble/capture_ensemble.h"
#include "model/problem_state.h"

namespace quorlan::cli {

// On refusal, one line naming the option and what is wrong. `progress` hears how
// many realisations are done.
std::variant<ensemble::EnsembleResult, std::string> ensembleResults(
    const BatchPlan& plan, const ProblemState& state, const std::atomic<bool>* cancel,
    const std::function<void(int64_t done, int64_t count)>& progress = {});

}  // namespace quorlan::cli
