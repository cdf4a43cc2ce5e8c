/*
 * Runs the analysis of one problem state and returns the first thing wrong with it as text, or an
 * empty string when it passes. A refusal ends the check and only has to carry a message. Otherwise
 * a flow field is prepared, a request is built from its domain and the case index, and the result
 * of a single-threaded run is examined before the same request is repeated on three threads.
 * Capture zones come last, through a tracer on the same field.
 */
#include "hostile_analysis.h"

#include <cmath>
#include <limits>
#include <sstream>

#include "analysis/analysis_run.h"
#include "analysis/section_field.h"
#include "analysis/wells_field.h"

namespace quorlan::hardening {

namespace {

using namespace quorlan::analysis;

bool finite(float v) {
  return std::isfinite(v);
}

std::string where(const Pathline& line) {
  std::ostringstream out;
  out.precision(9);
  out << directionName(line.start.direction) << " pathline from (" << line.start.x << ", " << line.start.z
      << ")";
  return out.str();
}

std::string pathlineProblem(const Pathline& line, const Domain& domain) {
  if (line.points.empty()) return where(line) + " has no points";
  if (line.steps > kStepLimit) return where(line) + " took " + std::to_string(line.steps) + " steps";
  for (const PathPoint& p : line.points) {
    // A negative time is reported with the same text as a non-finite value; a time of 0 passes.
    if (!finite(p.x) || !finite(p.z) || !finite(p.time) || p.time < 0.0f)
      return where(line) + " has a non-finite point";
    // Stored as floats: a point on an edge may round a hair outside.
    const double slack = 1e-6 * domain.scale();
    // The slack grows with the domain: at a scale of 1000 it is 0.001, so x = 1000.0005 passes
    // against xMax = 1000 and x = 1000.002 does not.
    if (p.x < domain.xMin - slack || p.x > domain.xMax + slack || p.z < domain.zMin - slack ||
        p.z > domain.zMax + slack) {
      std::ostringstream out;
      // Nine significant digits tell any two floats apart, so a point a hair outside does not
      // print as the edge itself.
      out.precision(9);
      out << where(line) << " leaves the domain at (" << p.x << ", " << p.z << ")";
      return out.str();
    }
  }
  return {};
}

// Starts at the centre, the corners and the middles of the edges.
std::vector<PathlineStart> starts(const Domain& d) {
  std::vector<PathlineStart> list;
  const double xs[3] = {d.xMin, 0.5 * (d.xMin + d.xMax), d.xMax};
  const double zs[3] = {d.zMin, 0.5 * (d.zMin + d.zMax), d.zMax};
  int k = 0;
  for (double x : xs)
    for (double z : zs) {
      if (!std::isfinite(x) || !std::isfinite(z)) continue;
      // The counter moves only for starts that are kept. With all nine kept, the corners and the
      // centre run forward and the middles of the edges backward.
      list.push_back({x, z, (k++ % 2) ? Direction::backward : Direction::forward});
    }
  return list;
}

}  // namespace

std::string analysisProblem(const ProblemState& state, int64_t index) {
  const ProblemDefinition& p = state.problem;
  if (const std::optional<std::string> refusal = analysisRefusal(p)) {
    return refusal->empty() ? "the analysis was refused with an empty message" : std::string();
  }
  const std::unique_ptr<FlowField> field = prepareFlowField(p);
  if (!field) return "an accepted problem has no flow field";
  const Domain& domain = field->domain();

  AnalysisRequest request;
  request.starts = starts(domain);
  // The remainders by 3 and by 8 make the costly parts depend on the index alone, so a failing
  // index repeats the same request. Index 24 has both markers and, by kind of field, the budget or
  // the zones.
  request.markerInterval = index % 3 == 0 ? 1000.0 : 0.0;
  if (field->plan()) {
    if (p.wellCount() <= 50) request.wellPathlines = 2;
    request.fluxLines.push_back({domain.xMin, domain.zMin, domain.xMax, domain.zMax});
  } else {
    request.waterTablePathlines = 3;
    request.budget = index % 8 == 0;
  }
  request.threads = 1;
  const AnalysisResult one = runAnalysis(p, request);

  for (const Pathline& line : one.pathlines)
    if (std::string problem = pathlineProblem(line, domain); !problem.empty()) return problem;
  for (const StagnationPoint& s : one.stagnationPoints)
    if (!finite(s.x) || !finite(s.z)) return "a stagnation point is not finite";
  // A plan of astronomical size can carry a discharge beyond single precision;
  // the batch command refuses such a line, and so does this check.
  if (const auto* wells = dynamic_cast<const WellsField*>(field.get()))
    for (size_t k = 0; k < one.lineDischarges.size(); ++k)
      if (!std::isfinite(one.lineDischarges[k]) &&
          std::fabs(lineDischarge(*wells, request.fluxLines[k])) <= std::numeric_limits<float>::max())
        return "a line discharge is not finite";
  if (one.budget) {
    const SectionBudget& b = *one.budget;
    if (!finite(b.recharge) || !finite(b.discharge)) return "the budget's totals are not finite";
    for (const FlowSystem& f : b.flowSystems)
      if (!finite(f.flux) || !finite(f.recharge.x0) || !finite(f.recharge.x1) || !finite(f.discharge.x0) ||
          !finite(f.discharge.x1))
        return "a flow system is not finite";
    for (float h : b.hingePoints)
      if (!finite(h)) return "a hinge point is not finite";
  }

  // Only the thread count changes, so any difference comes from how the work is shared out, not
  // from the request.
  request.threads = 3;
  if (!(runAnalysis(p, request) == one)) return "the analysis differs on 1 and 3 threads";

  // Capture zones cost thousands of pathlines: a few wells now and then, on a coarse raster.
  if (const auto* wells = dynamic_cast<const WellsField*>(field.get()); wells != nullptr && index % 8 == 0) {
    int extracting = 0;
    // A negative rate counts as extraction; wells that inject or stand idle add nothing.
    for (const PlanWell& w : wells->wells()) extracting += w.rate < 0.0;
    if (extracting > 0 && extracting <= 3) {
      ZoneRequest zones;
      zones.cells = 24;
      zones.times = {3650.0};
      const PathlineTracer tracer(*field);
      for (const CaptureZone& zone : captureZones(*wells, tracer, zones, 2)) {
        // An area beyond single precision needs a plan of more than 1e19 m a side.
        const bool huge = domain.width() * domain.height() > std::numeric_limits<float>::max();
        // On a huge plan an infinite area is accepted, but a negative one still fails.
        if ((!finite(zone.area) && !huge) || zone.area < 0.0f) return "a capture zone's area is not finite";
        for (const std::vector<ZonePoint>& ring : zone.polygons)
          for (const ZonePoint& v : ring)
            if (!finite(v.x) || !finite(v.z)) return "a capture zone has a non-finite vertex";
      }
    }
  }
  return {};
}

}  // namespace quorlan::hardening
