/*
 * Computes the discharge crossing a straight line in closed form, and finds a well that lies on
 * the line.
 */
#include "analysis/line_flux.h"

#include <cmath>

namespace quorlan::analysis {

namespace {
constexpr double kOnLine = 1e-9;  // of the segment's length
}

std::optional<int> wellOnLine(const WellsField& field, const FluxLine& line) {
  const double dx = line.x2 - line.x1, dy = line.y2 - line.y1;
  const double length = std::hypot(dx, dy);
  const std::vector<PlanWell>& wells = field.wells();
  for (size_t w = 0; w < wells.size(); ++w) {
    const double px = wells[w].x - line.x1, py = wells[w].y - line.y1;
    const double along = length > 0.0 ? (px * dx + py * dy) / length : 0.0;
    const double across = length > 0.0 ? std::fabs(px * dy - py * dx) / length : std::hypot(px, py);
    // Grows with the line: 1e-6 for a length of 1000. At zero length it is 0, so only a well
    // exactly at the point matches.
    const double tolerance = kOnLine * length;
    if (across <= tolerance && along >= -tolerance && along <= length + tolerance) return static_cast<int>(w);
  }
  return std::nullopt;
}

double lineDischarge(const WellsField& field, const FluxLine& line) {
  const double dx = line.x2 - line.x1, dy = line.y2 - line.y1;
  const Vector2 q = field.uniformFlux();
  // n_right |P2 - P1| = (dy, -dx).
  double discharge = field.thickness() * (q.x * dy - q.z * dx);
  for (const PlanWell& well : field.wells()) {
    const double ax = line.x1 - well.x, ay = line.y1 - well.y;
    const double bx = line.x2 - well.x, by = line.y2 - well.y;
    // The signed angle the line spans as seen from the well, within -pi to pi. Each well adds Q *
    // turn / (2 pi), so a quarter turn anticlockwise gives Q / 4 to the right. For a well on the
    // line the angle jumps between pi and -pi, the case wellOnLine detects.
    const double turn = std::atan2(ax * by - ay * bx, ax * bx + ay * by);
    discharge += field.thickness() * well.strength * turn;
  }
  return discharge;
}

}  // namespace quorlan::analysis
