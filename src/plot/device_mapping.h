// The way back from a device point to the logical window: every surface stretches
// the logical window over its target with the origin at the lower left and y
// pointing up, so a point of the window under the pointer is found here and then
// taken to world coordinates by PlotTransform::toWorld.
#pragma once

#include <cstdint>

#include "plot/flow_net_drawing.h"

namespace quorlan {

struct LogicalPosition {
  double x = 0.0;
  double y = 0.0;
};

// The logical position of device point (px, py), measured from the upper left of
// a target `width` by `height` device units; width and height must be positive.
inline LogicalPosition logicalFromDevice(double px, double py, double width, double height) {
  return {px * kLogicalWidth / width, (height - py) * kLogicalHeight / height};
}

// The device point of a logical position: the forward mapping in double, for
// placing the pointer and rubber bands.
inline LogicalPosition deviceFromLogical(double x, double y, double width, double height) {
  return {x * width / kLogicalWidth, height - y * height / kLogicalHeight};
}

}  // namespace quorlan
