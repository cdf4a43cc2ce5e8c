#include "ensemble/capture_ensemble.h"

#include <memory>
#include <mutex>

#include "analysis/wells_field.h"
#include "solvers/grid_sweep.h"

namespace quorlan::ensemble {

namespace {

// The zones of one realisation's problem, traced on this thread.
std::vector<analysis::CaptureZone> zonesOf(const ProblemDefinition& problem,
                                           const CaptureEnsembleRequest& request) {
  const std::unique_ptr<analysis::FlowField> field = analysis::prepareFlowField(problem);
  const auto* wells = dynamic_cast<const analysis::WellsField*>(field.get());
  if (wells == nullptr) return {};
  analysis::TraceSettings settings;
  settings.timeLimit = request.timeLimit;
  settings.cancel = request.cancel;
  const analysis::PathlineTracer tracer(*field, settings);
  analysis::ZoneRequest zones;
  zones.times = request.isochrones;
  zones.cells = request.zoneCells;
  return analysis::captureZones(*wells, tracer, zones, 1);
}

}  // namespace

std::variant<CaptureCounts, std::string> captureEnsemble(const ProblemState& base,
                                                         const CaptureEnsembleRequest& request) {
  if (auto refusal = analysis::analysisRefusal(base.problem)) return *refusal;
  const std::unique_ptr<analysis::FlowField> field = analysis::prepareFlowField(base.problem);
  const auto* wells = dynamic_cast<const analysis::WellsField*>(field.get());
  if (wells == nullptr) return std::string("capture maps need a wells problem");
  std::vector<MapKey> keys;
  for (size_t w = 0; w < wells->wells().size(); ++w) {
    if (!(wells->wells()[w].rate < 0.0)) continue;
    keys.push_back({static_cast<int>(w), std::nullopt});
    for (const double time : request.isochrones) keys.push_back({static_cast<int>(w), static_cast<float>(time)});
  }
  if (keys.empty()) return std::string("capture maps need an extracting well (a negative rate)");
  if (auto refusal = analysis::zoneRefusal(base.problem, 1 + static_cast<int>(request.isochrones.size())))
    return *refusal;

  // Every realisation's values are known before any zone is traced, so that a
  // value out of range is refused at once and always for the same realisation.
  std::vector<std::vector<double>> drawn(static_cast<size_t>(request.count));
  for (int64_t r = 0; r < request.count; ++r) {
    const uint64_t number = static_cast<uint64_t>(request.first + r);
    drawn[static_cast<size_t>(r)] = drawnValues(request.seed, number, request.varied);
    ProblemState trial;
    trial.problem = base.problem;
    if (auto broken = storeValues(request.varied, drawn[static_cast<size_t>(r)], trial))
      return "realisation " + std::to_string(number) + ": " + *broken;
    if (auto refusal = analysis::analysisRefusal(trial.problem))
      return "realisation " + std::to_string(number) + ": " + *refusal;
  }

  const MapGrid grid{field->domain(), request.mapNx, request.mapNy};
  CaptureCounts total(grid, keys);
  std::mutex lock;
  try {
    const bool finished = parallelChunks(
        request.count, 1, request.threads, request.cancel, [&](int64_t begin, int64_t end) {
          ProblemState realisation;
          for (int64_t r = begin; r < end; ++r) {
            realisation.problem = base.problem;
            storeValues(request.varied, drawn[static_cast<size_t>(r)], realisation);
            CaptureCounts counts(grid, keys);
            counts.add(zonesOf(realisation.problem, request));
            const std::lock_guard<std::mutex> hold(lock);
            total.merge(counts);
          }
        });
    if (!finished) return std::string(kEnsembleCancelled);
  } catch (const analysis::AnalysisCancelled&) {
    return std::string(kEnsembleCancelled);
  }
  return total;
}

}  // namespace quorlan::ensemble
