#include "ensemble/capture_ensemble.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include "analysis/wells_field.h"
#include "solvers/grid_sweep.h"

namespace quorlan::ensemble {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The capture circle of a node's pathline: where the well's own radial flux,
// |Q| / (2 pi r b), is four times the rest of the flow at its centre, all water
// within it goes into the well (its stagnation points lie further out), so the
// pathline may end there: within a hundredth of the plan's shorter side, a
// quarter of the distance to the nearest other well, and no smaller than a
// drawn pathline's circle. Its last bit's time is the radial one (pathline.h).
double fateCaptureRadius(const analysis::WellsField& field, double drawn) {
  const analysis::Domain& plan = field.domain();
  double radius = 0.01 * std::min(plan.width(), plan.height());
  const std::vector<analysis::PlanWell>& wells = field.wells();
  for (size_t w = 0; w < wells.size(); ++w) {
    if (wells[w].rate == 0.0) continue;
    const analysis::Vector2 q = field.flux(wells[w].x, wells[w].y);  // without its own term
    const double others = std::hypot(q.x, q.z);
    if (others > 0.0)
      radius = std::min(radius, std::fabs(wells[w].rate) / (2.0 * kPi * field.thickness() * 4.0 * others));
    for (size_t v = 0; v < wells.size(); ++v)
      if (v != w && wells[v].rate != 0.0)
        radius = std::min(radius, 0.25 * std::hypot(wells[v].x - wells[w].x, wells[v].y - wells[w].y));
  }
  return std::max(radius, drawn);
}

// Where the water of every map node of one realisation's problem ends, traced
// on this thread.
std::vector<analysis::NodeFate> fatesOf(const ProblemDefinition& problem, const MapGrid& grid,
                                        const CaptureEnsembleRequest& request) {
  const std::unique_ptr<analysis::FlowField> field = analysis::prepareFlowField(problem);
  const auto* wells = dynamic_cast<const analysis::WellsField*>(field.get());
  if (wells == nullptr) return std::vector<analysis::NodeFate>(grid.nodes());
  analysis::TraceSettings settings;
  settings.timeLimit = request.timeLimit;
  settings.tolerance = request.tolerance;
  settings.stepEndsOnly = true;
  settings.longestStep = kFateLongestStep;
  settings.cancel = request.cancel;
  settings.captureRadius = fateCaptureRadius(
      *wells, analysis::kCaptureRadiusFraction * std::min(field->domain().width(), field->domain().height()));
  const analysis::PathlineTracer tracer(*field, settings);
  return analysis::nodeFates(*wells, tracer, grid.nx, grid.ny, request.isochrones, 1);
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
            counts.addFates(fatesOf(realisation.problem, grid, request));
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
