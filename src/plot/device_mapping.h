// The one mapping between the world, the logical window and a device: every
// surface stretches the logical window over its target with the origin at the
// lower left and y pointing up, and PlotTransform takes world points into the
// logical window. The drawing goes forward through both; the cursor readout, the
// zoom, the well editor, the annotations' hit tests and pathline clicks come back
// through DeviceMapping.
#pragma once

#include <cstdint>
#include <optional>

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

// A device point, measured from the target's upper left, y down.
struct DevicePoint {
  double x = 0.0;
  double y = 0.0;
};

// The largest rectangle of the logical window's proportions centred in a target
// `width` by `height`: where a picture drawn into it shows the same device units
// per logical unit across and up (View > True proportions).
DeviceRect proportionalTarget(int32_t width, int32_t height);

// The picture's mapping, as drawn, over a target `width` by `height` device units
// (its upper left at the device's origin, or at `target`'s).
class DeviceMapping {
 public:
  // Nothing when the target has no area or a scale is not positive.
  static std::optional<DeviceMapping> of(const PlotTransform& transform, double width, double height);
  static std::optional<DeviceMapping> of(const PlotTransform& transform, const DeviceRect& target);

  const PlotTransform& transform() const { return transform_; }
  double width() const { return width_; }
  double height() const { return height_; }

  LogicalPosition logicalAt(DevicePoint device) const {
    return logicalFromDevice(device.x - left_, device.y - top_, width_, height_);
  }
  DevicePoint deviceAt(LogicalPosition logical) const;
  // The world point under a device point, and the device point of a world point
  // (before any truncation to logical units).
  WorldPosition worldAt(DevicePoint device) const;
  DevicePoint deviceOf(WorldPosition world) const;
  // Whether the device point lies within the plot frame (its edges included).
  bool insideFrame(DevicePoint device) const;
  // The larger of the world lengths one device unit spans along x and along z.
  double worldPerDeviceUnit() const;

 private:
  PlotTransform transform_;
  double left_ = 0.0;
  double top_ = 0.0;
  double width_ = 1.0;
  double height_ = 1.0;
};

}  // namespace quorlan
