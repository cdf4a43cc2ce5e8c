/*
 * Turns drawing calls, as they arrive, into codes and operands in ops_, with the texts kept apart
 * in texts_. Coordinates are mapped by the logical window in force at the call, so
 * SetLogicalWindow must come before the drawing it is meant for; ops already listed are not mapped
 * again. Colours enter the list when selected, while the font waits in font_ until a TextOut needs
 * its size.
 */
#include "op_list_surface.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace quorlan::web {

namespace {

int32_t packed(Color c) {
  return (int32_t{c.red} << 16) | (int32_t{c.green} << 8) | int32_t{c.blue};
}

// Mapped values can exceed 32 bits when a small window is stretched over a large target; they stop
// at the limits and do not wrap.
int32_t clampToInt(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// value * size / window truncated toward zero, as the window's and the files'
// surfaces map it.
int64_t scaleTruncated(int32_t value, int32_t size, int32_t window) {
  const double product = static_cast<double>(value) * size;
  if (std::fabs(product) < 0x1p50) return static_cast<int64_t>(std::trunc(product / window));
  return int64_t{value} * size / window;
}

}  // namespace

OpListSurface::Pixel OpListSurface::toDevice(int32_t x, int32_t y) const {
  // No usable window means no scaling and no flip, which also keeps the divisions below from a
  // zero divisor.
  if (windowWidth_ <= 0 || windowHeight_ <= 0) return {x, y};
  return {clampToInt(scaleTruncated(x, target_.width(), windowWidth_)),
          clampToInt(target_.height() - scaleTruncated(y, target_.height(), windowHeight_))};
}

void OpListSurface::push(OpCode code, std::initializer_list<int32_t> operands) {
  ops_.push_back(static_cast<int32_t>(code));
  ops_.insert(ops_.end(), operands);
}

void OpListSurface::MoveTo(int32_t x, int32_t y) {
  const Pixel p = toDevice(x, y);
  push(OpCode::moveTo, {p.x, p.y});
}

void OpListSurface::LineTo(int32_t x, int32_t y) {
  const Pixel p = toDevice(x, y);
  push(OpCode::lineTo, {p.x, p.y});
}

void OpListSurface::TextOut(int32_t x, int32_t y, const std::string& text) {
  if (text.empty()) return;
  // A font height of 20 in a window 1000 high on a target 400 high gives a cell of 20 * 0.4 = 8
  // pixels. Without a window the size asked for is used as it is.
  const double yStretch = windowHeight_ > 0 ? static_cast<double>(target_.height()) / windowHeight_ : 1.0;
  const double xStretch = windowWidth_ > 0 ? static_cast<double>(target_.width()) / windowWidth_ : 1.0;
  const Pixel corner = toDevice(x, y);
  texts_.push_back(text);
  push(OpCode::text, {corner.x, corner.y, static_cast<int32_t>(texts_.size() - 1),
                      static_cast<int32_t>(std::lround(font_.height * yStretch)),
                      static_cast<int32_t>(std::lround(font_.averageWidth * xStretch))});
}

void OpListSurface::Ellipse(const LogicalRect& rect, bool filled) {
  const Pixel a = toDevice(rect.left, rect.bottom);
  const Pixel b = toDevice(rect.right, rect.top);
  push(OpCode::ellipse, {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y),
                         filled ? 1 : 0});
}

void OpListSurface::Polygon(std::span<const LogicalPoint> points, bool filled) {
  // Leaves before the header is written, so no polygon op with a count of 0 enters the list.
  if (points.empty()) return;
  push(OpCode::polygon, {filled ? 1 : 0, static_cast<int32_t>(points.size())});
  for (const LogicalPoint& point : points) {
    const Pixel p = toDevice(point.x, point.y);
    ops_.push_back(p.x);
    ops_.push_back(p.y);
  }
}

// Hands back the pen it replaces, so a caller can select that one again afterwards; doing so lists
// another pen op, which sets the colour back for the page as well.
Pen OpListSurface::SelectPen(const Pen& pen) {
  push(OpCode::pen, {packed(pen.color)});
  return std::exchange(pen_, pen);
}

FontRequest OpListSurface::SelectFont(const FontRequest& font) {
  // Writes no op: the size goes out with each text, and the previous font is returned for the
  // caller to restore.
  return std::exchange(font_, font);
}

void OpListSurface::SetTextColor(Color color) {
  push(OpCode::textColor, {packed(color)});
}

void OpListSurface::SetBkColor(Color color) {
  push(OpCode::background, {packed(color)});
}

void OpListSurface::SetLogicalWindow(int32_t width, int32_t height) {
  windowWidth_ = width;
  windowHeight_ = height;
}

}  // namespace quorlan::web
