#include "analysis/analysis_overlay.h"

#include <algorithm>
#include <cmath>

#include "model/number_text.h"

namespace quorlan::analysis {

namespace {

// The direction of the pathline at a marker: of the segment whose times hold it.
OverlayTick tickAt(const analysis::Pathline& line, const analysis::PathPoint& marker) {
  const std::vector<analysis::PathPoint>& p = line.points;
  OverlayTick tick;
  tick.at = {marker.x, marker.z};
  if (p.size() < 2) return tick;
  auto after = std::upper_bound(p.begin(), p.end(), marker.time,
                                [](float t, const analysis::PathPoint& q) { return t < q.time; });
  size_t i = static_cast<size_t>(
      std::clamp<std::ptrdiff_t>(after - p.begin(), 1, static_cast<std::ptrdiff_t>(p.size()) - 1));
  // Past a vertex that repeats its neighbour, to a segment with a direction.
  while (i + 1 < p.size() && p[i].x == p[i - 1].x && p[i].z == p[i - 1].z) ++i;
  tick.directionX = p[i].x - p[i - 1].x;
  tick.directionZ = p[i].z - p[i - 1].z;
  return tick;
}

}  // namespace

namespace {

// Three significant digits, whole numbers from 1000 up: a label has no exponent.
std::string plainNumber(double value) {
  return std::fabs(value) >= 1000.0 ? text::formatF(value, 0) : text::formatG(value, 3);
}

}  // namespace

std::string isochroneLabel(double days) {
  return plainNumber(days) + " days (" + plainNumber(days / kDaysPerYear) + " years)";
}

FlowNetOverlay analysisOverlay(const analysis::AnalysisResult& result) {
  FlowNetOverlay overlay;
  for (const analysis::Pathline& line : result.pathlines) {
    std::vector<WorldPoint> points;
    points.reserve(line.points.size());
    for (const analysis::PathPoint& p : line.points) points.push_back({p.x, p.z});
    overlay.lines.push_back(std::move(points));
    for (const analysis::PathPoint& marker : line.markers) overlay.ticks.push_back(tickAt(line, marker));
  }
  std::vector<const analysis::CaptureZone*> zones;
  for (const analysis::CaptureZone& zone : result.captureZones) zones.push_back(&zone);
  for (const analysis::ReachZone& reach : result.reachZones) zones.push_back(&reach.zone);
  for (const analysis::CaptureZone* each : zones)
    for (size_t k = 0; k < each->polygons.size(); ++k) {
      const analysis::CaptureZone& zone = *each;
      std::vector<WorldPoint> points;
      for (const analysis::ZonePoint& p : zone.polygons[k]) points.push_back({p.x, p.z});
      if (!points.empty()) points.push_back(points.front());
      if (!zone.time) {
        overlay.lines.push_back(std::move(points));
        continue;
      }
      // An isochrone in its own colour, its first ring saying its travel time.
      overlay.labelledLines.push_back({std::move(points), k == 0 ? isochroneLabel(*zone.time) : std::string(), std::nullopt});
    }
  for (const analysis::StagnationPoint& s : result.stagnationPoints) overlay.points.push_back({s.x, s.z});
  if (result.ages && !result.ages->contours.empty()) {
    // The age contours in their own colour, each level's first line saying its age.
    std::string ages;
    float labelled = -1.0f;
    for (const AgeContour& contour : result.ages->contours) {
      const bool first = contour.days != labelled;
      if (first)
        ages += (ages.empty() ? "" : ", ") + plainNumber(contour.days) + " (" +
                plainNumber(contour.days / kDaysPerYear) + ")";
      labelled = contour.days;
      overlay.labelledLines.push_back(
          {contour.points, first ? isochroneLabel(contour.days) : std::string(), kOverlayOrange});
    }
    overlay.legend.push_back("Age contours (orange), days (years): " + ages);
  }
  return overlay;
}

}  // namespace quorlan::analysis
