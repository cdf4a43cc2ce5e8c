/*
 * Translates the batch plan into a single ensemble request, runs it on the given problem and puts
 * an option's name before any refusal. The option values are expected to have passed
 * ensembleOptionRules; this is where their defaults are filled in. The run's result is returned
 * unchanged.
 */
#include "cli/ensemble_run.h"

#include "model/problem_kind.h"

namespace quorlan::cli {

std::variant<ensemble::EnsembleResult, std::string> ensembleResults(
    const BatchPlan& plan, const ProblemState& state, const std::atomic<bool>* cancel,
    const std::function<void(int64_t, int64_t)>& progress) {
  const EnsembleOptions& options = plan.ensemble;
  // Only the map depends on the kind of problem here, so the other outputs pass this test with any
  // kind.
  if (options.probabilityMapPath && !isPlanProblem(state.problem.problemType))
    return std::string("--probability-map: capture maps need a wells problem (--problem wells)");
  ensemble::CaptureEnsembleRequest request;
  request.varied = options.varied;
  request.correlations = options.correlations;
  request.seed = options.seed.value_or(0);
  request.first = 0;
  request.count = options.realizations.value_or(0);
  request.maps = options.probabilityMapPath.has_value();
  for (const float days : plan.analysis.isochrones) request.isochrones.push_back(days);
  if (plan.analysis.timeLimit) request.timeLimit = *plan.analysis.timeLimit;
  // One number serves both sides: 50 gives a map of 50 x 50 nodes.
  request.mapNx = request.mapNy = options.mapNodes.value_or(ensemble::kDefaultMapNodes);
  for (const PathlineOption& start : plan.analysis.pathlines)
    request.starts.push_back(
        {start.x, start.z, start.backward ? analysis::Direction::backward : analysis::Direction::forward});
  request.budget = plan.analysis.budget;
  for (const FluxLineOption& line : plan.analysis.fluxLines)
    request.fluxLines.push_back({line.x1, line.y1, line.x2, line.y2});
  request.threads = plan.threads;
  request.cancel = cancel;
  // The lambda refers to request and progress instead of copying them, so it must not be called
  // after this function returns. An empty progress leaves the request without a callback.
  if (progress) request.progress = [&](int64_t done) { progress(done, request.count); };
  auto result = ensemble::runEnsemble(state, request);
  if (auto* error = std::get_if<std::string>(&result)) {
    // A drawn value out of its parameter's range is the choice of a --vary.
    if (error->rfind("realisation ", 0) == 0) return "--vary: " + *error;
    if (options.probabilityMapPath) return "--probability-map: " + *error;
    return "--ensemble-statistics: " + *error;
  }
  return result;
}

}  // namespace quorlan::cli
