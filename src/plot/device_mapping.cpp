#include "plot/device_mapping.h"

#include <algorithm>

namespace quorlan {

std::optional<DeviceMapping> DeviceMapping::of(const PlotTransform& transform, double width, double height) {
  if (!(width > 0.0) || !(height > 0.0)) return std::nullopt;
  if (!(transform.xScale > 0.0f) || !(transform.zScale > 0.0f)) return std::nullopt;
  DeviceMapping mapping;
  mapping.transform_ = transform;
  mapping.width_ = width;
  mapping.height_ = height;
  return mapping;
}

DevicePoint DeviceMapping::deviceAt(LogicalPosition logical) const {
  const LogicalPosition device = deviceFromLogical(logical.x, logical.y, width_, height_);
  return {device.x, device.y};
}

WorldPosition DeviceMapping::worldAt(DevicePoint device) const {
  const LogicalPosition logical = logicalAt(device);
  return transform_.toWorld(logical.x, logical.y);
}

DevicePoint DeviceMapping::deviceOf(WorldPosition world) const {
  const PlotTransform& t = transform_;
  const double logicalX = t.plotFrame.left + (world.x - t.plotXMin) * t.xScale;
  const double logicalY = t.plotFrame.bottom + (world.z - t.plotZMin) * t.zScale;
  return deviceAt({logicalX, logicalY});
}

bool DeviceMapping::insideFrame(DevicePoint device) const {
  const LogicalPosition logical = logicalAt(device);
  const LogicalRect& frame = transform_.plotFrame;
  return logical.x >= frame.left && logical.x <= frame.right && logical.y >= frame.bottom &&
         logical.y <= frame.top;
}

double DeviceMapping::worldPerDeviceUnit() const {
  const double alongX = kLogicalWidth / width_ / transform_.xScale;
  const double alongZ = kLogicalHeight / height_ / transform_.zScale;
  return std::max(alongX, alongZ);
}

}  // namespace quorlan
