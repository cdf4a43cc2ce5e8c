#include "cli/ensemble_run.h"

#include "ensemble/capture_ensemble.h"
#include "model/problem_kind.h"

namespace quorlan::cli {

std::variant<ensemble::CaptureCounts, std::string> probabilityMaps(const BatchPlan& plan,
                                                                   const ProblemState& state,
                                                                   const std::atomic<bool>* cancel) {
  const EnsembleOptions& options = plan.ensemble;
  if (!isPlanProblem(state.problem.problemType))
    return std::string("--probability-map: capture maps need a wells problem (--problem wells)");
  ensemble::CaptureEnsembleRequest request;
  request.varied = options.varied;
  request.seed = options.seed.value_or(0);
  request.first = 0;
  request.count = options.realizations.value_or(0);
  for (const float days : plan.analysis.isochrones) request.isochrones.push_back(days);
  if (plan.analysis.timeLimit) request.timeLimit = *plan.analysis.timeLimit;
  request.mapNx = request.mapNy = options.mapNodes.value_or(ensemble::kDefaultMapNodes);
  request.threads = plan.threads;
  request.cancel = cancel;
  auto result = ensemble::captureEnsemble(state, request);
  if (auto* error = std::get_if<std::string>(&result)) {
    // A drawn value out of its parameter's range is the choice of a --vary.
    if (error->rfind("realisation ", 0) == 0) return "--vary: " + *error;
    return "--probability-map: " + *error;
  }
  return result;
}

}  // namespace quorlan::cli
