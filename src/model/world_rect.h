// A rectangle of the problem's own coordinates (x, and z: the section's vertical
// or the plan's y): the domain a picture covers, or the part of it a zoomed view
// shows.
#pragma once

#include <optional>
#include <utility>

#include "model/flow_result.h"

namespace quorlan {

struct WorldRect {
  double xMin = 0.0;
  double xMax = 0.0;
  double zMin = 0.0;
  double zMax = 0.0;

  double width() const { return xMax - xMin; }
  double height() const { return zMax - zMin; }
  bool operator==(const WorldRect&) const = default;
};

// The extent a result covers (plotXMin .. plotXMax by plotZMin .. plotZMax).
inline WorldRect extentOf(const FlowResult& result) {
  return {result.plotXMin, result.plotXMax, result.plotZMin, result.plotZMax};
}

// The part [t0, t1] of the segment a + t (b - a) that lies within the rectangle,
// its edges included (Liang and Barsky, 1984); nothing when none does.
std::optional<std::pair<double, double>> clipSegment(const WorldRect& r, double ax, double az, double bx,
                                                     double bz);

}  // namespace quorlan
