#include "analysis/analysis_run.h"

#include <cmath>

#include "analysis/section_field.h"
#include "analysis/stagnation_points.h"
#include "analysis/wells_field.h"

namespace quorlan::analysis {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

std::vector<PathlineStart> wellStarts(const WellsField& field, double captureRadius, int count) {
  std::vector<PathlineStart> starts;
  const Vector2 u = field.uniformFlux();
  const double flowAngle = u.x == 0.0 && u.z == 0.0 ? 0.0 : std::atan2(u.z, u.x);
  const double radius = 2.0 * captureRadius;
  for (const PlanWell& well : field.wells()) {
    if (well.rate == 0.0) continue;
    const Direction direction = well.rate < 0.0 ? Direction::backward : Direction::forward;
    for (int i = 0; i < count; ++i) {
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
  const std::unique_ptr<FlowField> field = prepareFlowField(problem);
  if (!field) return result;
  TraceSettings settings;
  settings.timeLimit = request.timeLimit;
  settings.markerInterval = request.markerInterval;
  settings.cancel = request.cancel;
  const PathlineTracer tracer(*field, settings);

  std::vector<PathlineStart> starts = request.starts;
  const auto* section = dynamic_cast<const SectionField*>(field.get());
  const auto* wells = dynamic_cast<const WellsField*>(field.get());
  // The budget first, when asked for: its recharge areas place the water-table starts.
  std::optional<SectionBudget> areas;
  if (section != nullptr && request.budget) {
    TraceSettings budgetSettings;
    budgetSettings.timeLimit = request.timeLimit;
    budgetSettings.largestSpeed = tracer.largestSpeed();
    budgetSettings.cancel = request.cancel;
    areas = result.budget = sectionBudget(*section, PathlineTracer(*field, budgetSettings), request.threads);
  } else if (section != nullptr && request.waterTablePathlines > 0) {
    areas = waterTableBudget(*section);
  }
  if (section != nullptr && request.waterTablePathlines > 0) {
    const std::vector<PathlineStart> more =
        waterTableStarts(*section, areas->rechargeAreas, request.waterTablePathlines);
    starts.insert(starts.end(), more.begin(), more.end());
  }
  if (wells != nullptr && request.wellPathlines > 0) {
    const std::vector<PathlineStart> more = wellStarts(*wells, tracer.captureRadius(), request.wellPathlines);
    starts.insert(starts.end(), more.begin(), more.end());
  }
  result.pathlines = tracer.traceAll(starts, request.threads);

  for (const Vector2& p : stagnationPoints(*field, request.threads))
    result.stagnationPoints.push_back({static_cast<float>(p.x), static_cast<float>(p.z)});

  if (wells != nullptr && (request.captureZones || !request.isochrones.empty())) {
    ZoneRequest zones;
    zones.times = request.isochrones;
    result.captureZones = captureZones(*wells, tracer, zones, request.threads);
  }
  if (wells != nullptr)
    for (const FluxLine& line : request.fluxLines)
      result.lineDischarges.push_back(static_cast<float>(lineDischarge(*wells, line)));
  return result;
}

}  // namespace quorlan::analysis
