#include "plot/flow_net_overlay.h"

#include <cmath>

namespace quorlan {

void drawOverlay(const FlowNetOverlay& overlay, const PlotTransform& transform, DrawingSurface& surface) {
  const Pen previous = surface.SelectPen(Pen{overlay.color});
  for (const std::vector<WorldPoint>& line : overlay.lines) {
    if (line.size() < 2) continue;
    surface.MoveTo(transform.mapX(line[0].x), transform.mapZ(line[0].z));
    for (size_t i = 1; i < line.size(); ++i)
      surface.LineTo(transform.mapX(line[i].x), transform.mapZ(line[i].z));
  }
  for (const OverlayTick& tick : overlay.ticks) {
    // Across the line as it appears in the picture, whatever the two scales.
    const double dx = static_cast<double>(tick.directionX) * transform.xScale;
    const double dz = static_cast<double>(tick.directionZ) * transform.zScale;
    const double length = std::hypot(dx, dz);
    if (!(length > 0.0) || !std::isfinite(length)) continue;
    const double acrossX = -dz / length * kOverlayTickHalfLength;
    const double acrossZ = dx / length * kOverlayTickHalfLength;
    const int32_t x = transform.mapX(tick.at.x), z = transform.mapZ(tick.at.z);
    surface.MoveTo(truncateToLogical(x - acrossX), truncateToLogical(z - acrossZ));
    surface.LineTo(truncateToLogical(x + acrossX), truncateToLogical(z + acrossZ));
  }
  for (const WorldPoint& point : overlay.points) {
    const int32_t x = transform.mapX(point.x), z = transform.mapZ(point.z);
    constexpr int32_t s = kOverlayMarkHalfSize;
    surface.MoveTo(x - s, z);
    surface.LineTo(x, z + s);
    surface.LineTo(x + s, z);
    surface.LineTo(x, z - s);
    surface.LineTo(x - s, z);
  }
  surface.SelectPen(previous);
}

}  // namespace quorlan
