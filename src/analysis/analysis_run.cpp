/*
 * Runs one analysis on a problem's flow field, which may be a vertical section, a plan with wells
 * or a plan with elements. One field and one main tracer are built first and serve the whole run.
 * Start points are then gathered from the request, the water table and the wells, and traced
 * together. A section's budget comes before both the water-table starts and the ages, since each
 * reads it. Zones and discharges follow for plans, and whatever does not apply to the field stays
 * empty in the result.
 */
#include "analysis/analysis_run.h"

#include <atomic>
#include <cmath>

#include "analysis/section_field.h"
#include "analysis/stagnation_points.h"
#include "analysis/wells_field.h"
#include "model/limits.h"
#include "solvers/grid_sweep.h"

namespace quorlan::analysis {

namespace {
// The two marker limits are defined apart and must stay equal; changing just one stops the build.
static_assert(kMarkerLimit == limits::kMaxMarkersPerPathline);

// The pathlines of the starts, as PathlineTracer::traceAll traces them, adding up
// their points as they are done: a run that holds more than `limit` stops there.
// Each pathline adds the same count whichever thread traced it, so the sum of all
// is beyond the limit exactly when some part of it is.
std::vector<Pathline> traceWithinLimit(const PathlineTracer& tracer, std::span<const PathlineStart> starts,
                                       int threads, int64_t limit) {
  // Zero means no limit, so nothing needs counting.
  if (limit <= 0) return tracer.traceAll(starts, threads);
  std::vector<Pathline> lines(starts.size());
  std::atomic<int64_t> held{0};
  // No cancel flag goes to the loop, which could otherwise leave lines untraced; cancelling works
  // through the tracer's own settings.
  parallelChunks(static_cast<int64_t>(starts.size()), 1, threads, nullptr, [&](int64_t begin, int64_t end) {
    for (int64_t i = begin; i < end; ++i) {
      Pathline& line = lines[static_cast<size_t>(i)];
      line = tracer.trace(starts[static_cast<size_t>(i)]);
      const auto points = static_cast<int64_t>(line.points.size() + line.markers.size());
      // fetch_add returns the sum before this line, so its points are added again for the test.
      // With a limit of 100 and 90 held, a line of 10 passes and one of 11 throws.
      if (held.fetch_add(points) + points > limit) throw AnalysisTooLarge();
    }
  });
  return lines;
}

// The ages are read to 0.5 %: a looser step tolerance than single pathlines'
// serves them and keeps tens of thousands of backward pathlines quick.
constexpr double kAgeTolerance = 1e-6;

WaterAges waterAges(const SectionField& section, const SectionBudget& budget, const AnalysisRequest& request,
                    double largestSpeed) {
  TraceSettings settings;
  settings.timeLimit = request.timeLimit;
  settings.largestSpeed = largestSpeed;
  settings.cancel = request.cancel;
  settings.tolerance = kAgeTolerance;
  const PathlineTracer tracer(section, settings);
  WaterAges ages;
  ages.field = ageField(section, tracer, budget, request.ageColumns, request.ageRows, request.threads);
  std::vector<float> levels(request.ageContours.begin(), request.ageContours.end());
  ages.contours = ageContours(ages.field, levels);
  // Nodes need both coordinates, so with either list empty atNodes stays unset.
  if (!request.ageNodeXs.empty() && !request.ageNodeZs.empty())
    ages.atNodes = ageFieldAt(section, tracer, budget, request.ageNodeXs, request.ageNodeZs, request.threads);
  ages.transitTimes = transitTimes(section, tracer, budget, request.transitSamples, request.threads);
  ages.flowSystems = budget.flowSystems;
  return ages;
}

}  // namespace

std::vector<PathlineStart> wellStarts(const FlowField& field, double captureRadius, int count) {
  std::vector<PathlineStart> starts;
  const Vector2 u = field.regionalFlux();
  // Without a regional flow there is no direction to start from, so the circle begins at the
  // positive x axis.
  const double flowAngle = u.x == 0.0 && u.z == 0.0 ? 0.0 : std::atan2(u.z, u.x);
  const double radius = 2.0 * captureRadius;
  for (const PlanWell& well : field.planWells()) {
    if (well.rate == 0.0) continue;
    const Direction direction = well.rate < 0.0 ? Direction::backward : Direction::forward;
    for (int i = 0; i < count; ++i) {
      // The product is already a double when divided, so no angle is truncated. A count of 4 gives
      // 0, 90, 180 and 270 degrees from the flow, the first start lying downstream of the well.
      const double angle = flowAngle + 2 * kPi * i / count;
      const PathlineStart start{well.x + radius * std::cos(angle), well.y + radius * std::sin(angle),
                                direction};
      if (field.domain().contains(start.x, start.z)) starts.push_back(start);
    }
  }
  return starts;
}

AnalysisResult runAnalysis(const ProblemDefinition& problem, const AnalysisRequest& request) {
  AnalysisResult result;
  // The tracer and the section and wells pointers below refer to this field, so it must live until
  // the end of the run.
  const std::unique_ptr<FlowField> field = prepareFlowField(problem);
  if (!field) return result;
  TraceSettings settings;
  settings.timeLimit = request.timeLimit;
  settings.markerInterval = request.markerInterval;
  settings.cancel = request.cancel;
  const PathlineTracer tracer(*field, settings);

  std::vector<PathlineStart> starts = request.starts;
  const SectionField* section = field->section();
  const WellsField* wells = field->wellsPlan();
  // The budget first, when asked for: its recharge areas place the water-table starts.
  std::optional<SectionBudget> areas;
  // Ages need the budget's flow systems even when the budget itself was not asked for; it is then
  // used but not returned.
  if (section != nullptr && (request.budget || request.ages)) {
    TraceSettings budgetSettings;
    budgetSettings.timeLimit = request.timeLimit;
    budgetSettings.largestSpeed = tracer.largestSpeed();
    budgetSettings.cancel = request.cancel;
    areas = sectionBudget(*section, PathlineTracer(*field, budgetSettings), request.threads);
    if (request.budget) result.budget = areas;
  } else if (section != nullptr && request.waterTablePathlines > 0) {
    areas = waterTableBudget(*section);
  }
  if (section != nullptr && request.waterTablePathlines > 0) {
    // One of the two branches above has filled the areas whenever this condition holds.
    const std::vector<PathlineStart> more =
        waterTableStarts(*section, areas->rechargeAreas, request.waterTablePathlines);
    starts.insert(starts.end(), more.begin(), more.end());
  }
  const ElementsField* elements = field->elementsPlan();
  if ((wells != nullptr || elements != nullptr) && request.wellPathlines > 0) {
    const std::vector<PathlineStart> more = wellStarts(*field, tracer.captureRadius(), request.wellPathlines);
    starts.insert(starts.end(), more.begin(), more.end());
  }
  result.pathlines = traceWithinLimit(tracer, starts, request.threads, request.pointLimit);

  for (const Vector2& p : stagnationPoints(*field, request.threads))
    result.stagnationPoints.push_back({static_cast<float>(p.x), static_cast<float>(p.z)});

  // Isochrones alone also bring the steady zones.
  const bool wellZones = request.captureZones || !request.isochrones.empty();
  if ((wells != nullptr || field->elementsPlan() != nullptr) && wellZones && request.reachZones.empty()) {
    ZoneRequest zones;
    zones.times = request.isochrones;
    result.captureZones = captureZones(*field, tracer, zones, request.threads);
  } else if (field->elementsPlan() != nullptr && !request.reachZones.empty()) {
    ZoneRequest zones;
    zones.times = request.isochrones;
    // With reaches asked for, the wells get zones only if steady zones or isochrones were
    // requested too.
    zones.wells = wellZones;
    zones.reaches = request.reachZones;
    CaptureZones made = wellAndReachZones(*field, tracer, zones, request.threads);
    result.captureZones = std::move(made.wells);
    result.reachZones = std::move(made.reaches);
  }
  // Asking for ages on a section took the first budget branch, so the areas are set here.
  if (section != nullptr && request.ages) result.ages = waterAges(*section, *areas, request, tracer.largestSpeed());
  if (wells != nullptr)
    for (const FluxLine& line : request.fluxLines)
      result.lineDischarges.push_back(static_cast<float>(lineDischarge(*wells, line)));
  if (elements != nullptr) {
    for (const FluxLine& line : request.fluxLines)
      result.lineDischarges.push_back(static_cast<float>(elementLineDischarge(*elements, line)));
    if (request.budget) result.planBudget = planBudget(*elements);
  }
  return result;
}

}  // namespace quorlan::analysis
