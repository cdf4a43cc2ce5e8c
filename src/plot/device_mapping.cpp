/*
 * Takes positions between device, logical window and world: back through logicalAt and the
 * transform's toWorld, forward through deviceOf and deviceAt, all in double. The two factories
 * refuse sizes and scales that are not positive, and the divisions in the other methods rely on
 * that.
 */
#include "plot/device_mapping.h"

#include <algorithm>

namespace quorlan {

std::optional<DeviceMapping> DeviceMapping::of(const PlotTransform& transform, double width, double height) {
  // Negated comparisons also turn away NaN, which `width <= 0.0` would let through.
  if (!(width > 0.0) || !(height > 0.0)) return std::nullopt;
  if (!(transform.xScale > 0.0f) || !(transform.zScale > 0.0f)) return std::nullopt;
  DeviceMapping mapping;
  mapping.transform_ = transform;
  mapping.width_ = width;
  mapping.height_ = height;
  return mapping;
}

std::optional<DeviceMapping> DeviceMapping::of(const PlotTransform& transform, const DeviceRect& target) {
  std::optional<DeviceMapping> mapping = of(transform, target.width(), target.height());
  if (mapping) {
    mapping->left_ = target.left;
    mapping->top_ = target.top;
  }
  return mapping;
}

DevicePoint DeviceMapping::deviceAt(LogicalPosition logical) const {
  const LogicalPosition device = deviceFromLogical(logical.x, logical.y, width_, height_);
  return {device.x + left_, device.y + top_};
}

DeviceRect proportionalTarget(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return {0, 0, std::max(width, 0), std::max(height, 0)};
  // width : height against 1200 : 1000, in integers.
  int64_t w = width, h = height;
  // 1000 by 500 is too wide (1000000 > 600000), so w becomes 600 and the result is {200, 0, 800,
  // 500}. The 64-bit operands keep the products from overflowing.
  if (w * kLogicalHeight > h * kLogicalWidth) {
    w = h * kLogicalWidth / kLogicalHeight;
  } else {
    h = w * kLogicalHeight / kLogicalWidth;
  }
  // Halving truncates, so an odd spare unit falls on the right or bottom.
  const int32_t left = static_cast<int32_t>((width - w) / 2), top = static_cast<int32_t>((height - h) / 2);
  return {left, top, left + static_cast<int32_t>(w), top + static_cast<int32_t>(h)};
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
  // One device unit spans kLogicalWidth / width_ logical units, and xScale is logical units per
  // world unit: width 600 and xScale 2 give 1200 / 600 / 2 = 1.
  const double alongX = kLogicalWidth / width_ / transform_.xScale;
  const double alongZ = kLogicalHeight / height_ / transform_.zScale;
  return std::max(alongX, alongZ);
}

}  // namespace quorlan
