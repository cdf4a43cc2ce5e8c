#include "ensemble/capture_ensemble.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "analysis/section_budget.h"
#include "analysis/section_field.h"
#include "analysis/wells_field.h"
#include "kinds/wells/solvers/plan_model.h"
#include "solvers/grid_sweep.h"
#include "model/std_fallbacks.h"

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

// Where the water of every map node of one realisation's field ends, traced on
// this thread.
std::vector<analysis::NodeFate> fatesOf(const analysis::FlowField& field, const MapGrid& grid,
                                        const CaptureEnsembleRequest& request) {
  analysis::TraceSettings settings;
  settings.timeLimit = request.timeLimit;
  settings.tolerance = request.tolerance;
  settings.stepEndsOnly = true;
  settings.longestStep = kFateLongestStep;
  settings.cancel = request.cancel;
  const analysis::Domain& plan = field.domain();
  const double drawn = analysis::kCaptureRadiusFraction * std::min(plan.width(), plan.height());
  // The widened circle needs the flow at a well without its own term, which
  // only the wells' closed form gives; other plans keep a drawn pathline's.
  settings.captureRadius = field.wellsPlan() != nullptr ? fateCaptureRadius(*field.wellsPlan(), drawn) : drawn;
  const analysis::PathlineTracer tracer(field, settings);
  return analysis::nodeFates(field, tracer, grid.nx, grid.ny, request.isochrones, 1);
}

// The area a map's nodes hold: each node stands for its share of the cells
// round it (the trapezoidal rule over the plan).
double mappedArea(const MapGrid& grid, const std::vector<analysis::NodeFate>& fates, const MapKey& key) {
  double weighted = 0.0;
  for (int j = 0; j < grid.ny; ++j)
    for (int i = 0; i < grid.nx; ++i) {
      const analysis::NodeFate& f = fates[static_cast<size_t>(j) * grid.nx + i];
      if (f.well != key.well || (key.time && !(f.time <= static_cast<double>(*key.time)))) continue;
      weighted += (i == 0 || i == grid.nx - 1 ? 0.5 : 1.0) * (j == 0 || j == grid.ny - 1 ? 0.5 : 1.0);
    }
  return weighted * grid.plan.width() / (grid.nx - 1) * grid.plan.height() / (grid.ny - 1);
}

std::vector<MapKey> mapKeys(const analysis::FlowField& field, const std::vector<double>& isochrones) {
  std::vector<MapKey> keys;
  const std::span<const analysis::PlanWell> wells = field.planWells();
  for (size_t w = 0; w < wells.size(); ++w) {
    if (!(wells[w].rate < 0.0)) continue;
    keys.push_back({static_cast<int>(w), std::nullopt});
    for (const double time : isochrones) keys.push_back({static_cast<int>(w), static_cast<float>(time)});
  }
  return keys;
}

std::string realText(double value) {
  return fallback::toCharsShortest(value);
}

// A plan whose capture maps can be made: the wells problem, or a plan with elements.
bool mapsPlan(const analysis::FlowField& field) {
  return field.wellsPlan() != nullptr || field.elementsPlan() != nullptr;
}

// One realisation's scalars (and fates, when maps are asked).
struct Outcome {
  std::vector<analysis::NodeFate> fates;
  std::vector<double> scalars;
};

// A realisation whose drawn values make a plan's elements that cannot be solved.
struct Unsolved {
  std::string words;
};

Outcome realise(const ProblemDefinition& problem, const CaptureEnsembleRequest& request, const MapGrid* grid,
                const std::vector<MapKey>& keys) {
  Outcome outcome;
  const std::unique_ptr<analysis::FlowField> field = analysis::prepareFlowField(problem);
  if (field == nullptr) {
    auto solved = PlanModel::solve(problem);
    throw Unsolved{std::holds_alternative<std::string>(solved) ? std::get<std::string>(solved)
                                                               : std::string("the flow cannot be traced")};
  }
  const auto* wells = dynamic_cast<const analysis::WellsField*>(field.get());
  if (grid != nullptr && mapsPlan(*field)) {
    outcome.fates = fatesOf(*field, *grid, request);
    for (const MapKey& key : keys) outcome.scalars.push_back(mappedArea(*grid, outcome.fates, key));
  }
  if (!request.starts.empty()) {
    analysis::TraceSettings settings;
    settings.timeLimit = request.timeLimit;
    settings.stepEndsOnly = true;
    settings.cancel = request.cancel;
    const analysis::PathlineTracer tracer(*field, settings);
    for (const analysis::PathlineStart& start : request.starts) {
      const analysis::Pathline line = tracer.trace(start);
      const bool arrives = line.endReason == analysis::EndReason::well ||
                           line.endReason == analysis::EndReason::waterTable;
      outcome.scalars.push_back(arrives ? static_cast<double>(line.travelTime()) : INFINITY);
    }
  }
  if (request.budget) {
    if (const auto* section = dynamic_cast<const analysis::SectionField*>(field.get())) {
      const analysis::SectionBudget budget = analysis::waterTableBudget(*section);
      outcome.scalars.push_back(budget.recharge);
      outcome.scalars.push_back(budget.discharge);
    }
  }
  if (wells != nullptr)
    for (const analysis::FluxLine& line : request.fluxLines)
      outcome.scalars.push_back(analysis::lineDischarge(*wells, line));
  return outcome;
}

}  // namespace

void EnsembleResult::merge(const EnsembleResult& other) {
  if (maps.has_value() != other.maps.has_value())
    throw std::invalid_argument("results with and without maps cannot be merged");
  if (maps) maps->merge(*other.maps);
  scalars.merge(other.scalars);
}

std::vector<std::string> scalarNames(const ProblemDefinition& problem, const CaptureEnsembleRequest& request) {
  std::vector<std::string> names;
  const std::unique_ptr<analysis::FlowField> field = analysis::prepareFlowField(problem);
  const auto* wells = dynamic_cast<const analysis::WellsField*>(field.get());
  if (request.maps && field != nullptr && mapsPlan(*field))
    for (const MapKey& key : mapKeys(*field, request.isochrones))
      names.push_back("area well " + std::to_string(key.well) +
                      (key.time ? " time " + realText(static_cast<double>(*key.time)) : std::string()));
  for (size_t k = 0; k < request.starts.size(); ++k) names.push_back("travelTime start " + std::to_string(k));
  if (request.budget && field != nullptr && !field->plan()) {
    names.push_back("recharge");
    names.push_back("discharge");
  }
  if (wells != nullptr)
    for (size_t k = 0; k < request.fluxLines.size(); ++k) names.push_back("lineFlux " + std::to_string(k));
  return names;
}

std::variant<EnsembleResult, std::string> runEnsemble(const ProblemState& base,
                                                      const CaptureEnsembleRequest& request) {
  if (auto refusal = analysis::analysisRefusal(base.problem)) return *refusal;
  auto sampler = Sampler::make(request.varied, request.correlations);
  if (auto* error = std::get_if<std::string>(&sampler)) return *error;
  if (auto refusal = variedElementsRefusal(request.varied, base.problem)) return *refusal;
  const std::unique_ptr<analysis::FlowField> field = analysis::prepareFlowField(base.problem);
  if (field == nullptr) {
    auto solved = PlanModel::solve(base.problem);
    return std::holds_alternative<std::string>(solved) ? std::get<std::string>(solved)
                                                       : std::string("the flow cannot be traced");
  }
  const auto* wells = dynamic_cast<const analysis::WellsField*>(field.get());
  std::vector<MapKey> keys;
  std::optional<MapGrid> grid;
  if (request.maps) {
    if (!mapsPlan(*field)) return std::string("capture maps need a wells problem");
    keys = mapKeys(*field, request.isochrones);
    if (keys.empty()) return std::string("capture maps need an extracting well (a negative rate)");
    if (auto refusal = analysis::zoneRefusal(base.problem, 1 + static_cast<int>(request.isochrones.size())))
      return *refusal;
    grid = MapGrid{field->domain(), request.mapNx, request.mapNy};
  }
  if (request.budget && field->plan())
    return std::string("budget totals are a section's: a plan's budget is the discharge through its lines");
  if (!request.fluxLines.empty() && wells == nullptr)
    return std::string("the discharge through lines needs a wells problem");
  const std::vector<std::string> names = scalarNames(base.problem, request);
  if (!request.maps && names.empty()) return std::string("nothing asked of the realisations");

  // Every realisation's values are checked before any work starts, so that a
  // value out of range is refused at once and always for the same realisation;
  // the work draws them again (they are the same numbers), so no run keeps them all.
  const Sampler& draws = std::get<Sampler>(sampler);
  {
    ProblemState trial;
    for (int64_t r = 0; r < request.count; ++r) {
      if (request.cancel != nullptr && r % 4096 == 0 && request.cancel->load())
        return std::string(kEnsembleCancelled);
      const uint64_t number = static_cast<uint64_t>(request.first + r);
      trial.problem = base.problem;
      if (auto broken = storeValues(request.varied, draws.values(request.seed, number), trial))
        return "realisation " + std::to_string(number) + ": " + *broken;
      if (auto refusal = analysis::analysisRefusal(trial.problem))
        return "realisation " + std::to_string(number) + ": " + *refusal;
    }
  }

  EnsembleResult total;
  if (grid) total.maps = CaptureCounts(*grid, keys);
  total.scalars = ScalarSamples(names);
  std::mutex lock;
  int64_t done = 0;
  try {
    const bool finished = parallelChunks(
        request.count, 1, request.threads, request.cancel, [&](int64_t begin, int64_t end) {
          ProblemState realisation;
          for (int64_t r = begin; r < end; ++r) {
            realisation.problem = base.problem;
            storeValues(request.varied, draws.values(request.seed, static_cast<uint64_t>(request.first + r)),
                        realisation);
            Outcome outcome;
            try {
              outcome = realise(realisation.problem, request, grid ? &*grid : nullptr, keys);
            } catch (const Unsolved& unsolved) {
              throw Unsolved{"realisation " + std::to_string(request.first + r) + ": " + unsolved.words};
            }
            std::optional<CaptureCounts> counts;
            if (grid) {
              counts = CaptureCounts(*grid, keys);
              counts->addFates(outcome.fates);
            }
            const std::lock_guard<std::mutex> hold(lock);
            if (counts) total.maps->merge(*counts);
            total.scalars.add(request.first + r, outcome.scalars);
            ++done;
            if (request.progress) request.progress(done);
          }
        });
    if (!finished) return std::string(kEnsembleCancelled);
  } catch (const analysis::AnalysisCancelled&) {
    return std::string(kEnsembleCancelled);
  } catch (const Unsolved& unsolved) {
    return unsolved.words;
  }
  return total;
}

std::variant<CaptureCounts, std::string> captureEnsemble(const ProblemState& base,
                                                         const CaptureEnsembleRequest& request) {
  CaptureEnsembleRequest maps = request;
  maps.maps = true;
  maps.starts.clear();
  maps.budget = false;
  maps.fluxLines.clear();
  auto result = runEnsemble(base, maps);
  if (auto* error = std::get_if<std::string>(&result)) return *error;
  return *std::get<EnsembleResult>(std::move(result)).maps;
}

}  // namespace quorlan::ensemble
