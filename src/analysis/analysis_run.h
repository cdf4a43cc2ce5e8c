// One analysis of a problem: its pathlines, stagnation points, capture zones,
// section budget and line discharges, as the batch command (and later the
// window) asks for them. Everything comes from the problem's analytic solution;
// the calculated grids are not read.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <vector>

#include "analysis/capture_zones.h"
#include "analysis/line_flux.h"
#include "analysis/pathline.h"
#include "analysis/plan_budget.h"
#include "analysis/section_budget.h"
#include "analysis/water_ages.h"
#include "model/plane_geometry.h"

namespace quorlan::analysis {

struct AnalysisRequest {
  std::vector<PathlineStart> starts;  // explicit starts, in the order given
  int waterTablePathlines = 0;        // sections
  int wellPathlines = 0;              // plan: per well that injects or extracts
  bool captureZones = false;          // plan: the steady zones
  std::vector<double> isochrones;     // plan: days; implies the steady zones
  // A plan with elements: the zones of these reaches, steady and at each isochrone.
  std::vector<ZoneReach> reachZones;
  double markerInterval = 0.0;        // days; 0: no time markers
  double timeLimit = kDefaultTimeLimit;
  bool budget = false;              // sections; a plan with elements: its plan budget
  std::vector<FluxLine> fluxLines;  // plan
  // Sections: the age field on ageColumns x ageRows nodes, its contours at
  // ageContours (days), and the transit times from about transitSamples streamtubes.
  bool ages = false;
  int ageColumns = kDefaultAgeColumns;
  int ageRows = kDefaultAgeRows;
  std::vector<double> ageContours;
  int transitSamples = kDefaultTransitSamples;
  // Also the ages at the nodes of these columns and rows (a calculation's grid).
  std::vector<float> ageNodeXs;
  std::vector<float> ageNodeZs;
  int threads = 0;                  // 0: every core; the results do not depend on it
  // Once true, the run throws AnalysisCancelled (pathline.h) before its next pathline.
  const std::atomic<bool>* cancel = nullptr;
  // The most vertices and time markers the pathlines may hold together (0: no
  // limit); beyond it the run throws AnalysisTooLarge.
  int64_t pointLimit = 0;
};

// Thrown by a run whose pathlines hold more points than its request's pointLimit,
// as soon as they do; whether it is thrown does not depend on the thread count.
struct AnalysisTooLarge : std::exception {
  const char* what() const noexcept override { return "The pathlines hold too many points."; }
};

using StagnationPoint = WorldPoint;

// The ages of a section's water, with the flow systems they were sorted into.
struct WaterAges {
  AgeField field;
  std::optional<AgeField> atNodes;  // at the request's ageNodeXs and ageNodeZs
  std::vector<AgeContour> contours;
  TransitTimes transitTimes;
  std::vector<FlowSystem> flowSystems;
  bool operator==(const WaterAges&) const = default;
};

struct AnalysisResult {
  // Explicit starts, then the water-table starts, then the well starts.
  std::vector<Pathline> pathlines;
  std::vector<StagnationPoint> stagnationPoints;
  std::vector<CaptureZone> captureZones;
  std::vector<ReachZone> reachZones;  // in the order of the request's
  std::optional<SectionBudget> budget;
  std::vector<float> lineDischarges;  // m3/day, one per flux line
  std::optional<WaterAges> ages;
  // A plan with elements, when the request asks for the budget.
  std::optional<PlanBudget> planBudget;
  bool operator==(const AnalysisResult&) const = default;
};

// The starts of wellPathlines: `count` on a circle of twice the capture radius
// around each well, counter-clockwise from the flow direction, backward from an
// extracting well and forward from an injecting one, well by well (a well
// without a rate has none, and starts beyond the plan are left out).
std::vector<PathlineStart> wellStarts(const FlowField& field, double captureRadius, int count);

// The problem must pass analysisRefusal, and the request fit it (sections: no
// zones, flux lines or well starts; plan: no budget or water-table starts).
AnalysisResult runAnalysis(const ProblemDefinition& problem, const AnalysisRequest& request);

}  // namespace quorlan::analysis
