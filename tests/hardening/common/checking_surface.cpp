/*
 * Receives drawing calls in place of a real device and judges them instead of drawing. Each call
 * that changes the surface is folded into a running hash by count, coordinates go through
 * position, and fail keeps the first complaint as text. SetLogicalWindow has to come before any
 * call with a position, or that call is reported. The same calls in the same order give the same
 * hash.
 */
#include "common/checking_surface.h"

#include <algorithm>

#include "common/state_checks.h"

namespace quorlan::hardening {

// Later complaints are dropped, because they often follow from the first.
void CheckingSurface::fail(const std::string& what) {
  if (problem_.empty()) problem_ = "call " + std::to_string(calls_) + ": " + what;
}

// The first argument is a number for the kind of call, so MoveTo and LineTo to the same point hash
// differently. Multiplying after each XOR makes the order count as well.
void CheckingSurface::count(uint64_t a, uint64_t b, uint64_t c) {
  ++calls_;
  // Testing for equality builds the message once instead of on every call after the limit.
  if (calls_ == kMaxCalls) fail("more than " + std::to_string(kMaxCalls) + " drawing calls");
  for (const uint64_t v : {a, b, c}) hash_ = (hash_ ^ v) * 1099511628211ull;
}

void CheckingSurface::position(const char* call, int32_t x, int32_t y, int32_t margin) {
  if (!windowSet_) fail(std::string(call) + " before SetLogicalWindow");
  // Widened to 64 bits so that adding a large margin cannot overflow. With the default margin of
  // 60, x may run from -60 to 1260.
  const int64_t m = margin;
  if (x < -m || x > 1200 + m || y < -m || y > 1000 + m)
    fail(std::string(call) + "(" + std::to_string(x) + ", " + std::to_string(y) + ") far outside the window");
  minX_ = std::min(minX_, x);
  maxX_ = std::max(maxX_, x);
  minY_ = std::min(minY_, y);
  maxY_ = std::max(maxY_, y);
}

void CheckingSurface::MoveTo(int32_t x, int32_t y) {
  // Going through uint32_t avoids sign extension: -1 enters the hash as 4294967295.
  count(1, static_cast<uint32_t>(x), static_cast<uint32_t>(y));
  position("MoveTo", x, y, lineMargin_);
}

void CheckingSurface::LineTo(int32_t x, int32_t y) {
  count(2, static_cast<uint32_t>(x), static_cast<uint32_t>(y));
  ++lines_;
  position("LineTo", x, y, lineMargin_);
}

void CheckingSurface::TextOut(int32_t x, int32_t y, const std::string& text) {
  uint64_t textHash = 0;
  for (const char c : text) textHash = textHash * 131 + static_cast<unsigned char>(c);
  // x fills the low 32 bits and y the high ones, which leaves the third argument free for the
  // text.
  count(3, static_cast<uint32_t>(x) ^ (uint64_t{static_cast<uint32_t>(y)} << 32), textHash);
  ++texts_;
  position("TextOut", x, y, kTextMargin);
  if (text.empty()) fail("TextOut of an empty text");
  if (text.size() > 64) fail("TextOut of a " + std::to_string(text.size()) + "-character text");
  if (auto word = nonFiniteWord(text)) fail("TextOut \"" + text + "\" shows " + *word);
  // SelectFont accepts a size of 0, so such a font is reported only once a text is drawn with it.
  if (font_.height <= 0 || font_.averageWidth <= 0) fail("TextOut with a font of no size");
}

void CheckingSurface::Ellipse(const LogicalRect& rect, bool filled) {
  count(9, static_cast<uint32_t>(rect.left) ^ (uint64_t{static_cast<uint32_t>(rect.bottom)} << 32),
        static_cast<uint32_t>(rect.right) ^ (uint64_t{static_cast<uint32_t>(rect.top)} << 32) ^ filled);
  position("Ellipse", rect.left, rect.bottom, lineMargin_);
  position("Ellipse", rect.right, rect.top, lineMargin_);
  // y grows upwards here, so bottom must not exceed top; a flat box passes.
  if (rect.left > rect.right || rect.bottom > rect.top) fail("Ellipse in an inverted box");
}

void CheckingSurface::Polygon(std::span<const LogicalPoint> points, bool filled) {
  uint64_t pointHash = 0;
  for (const LogicalPoint& p : points) {
    pointHash = (pointHash ^ static_cast<uint32_t>(p.x)) * 1099511628211ull;
    pointHash = (pointHash ^ static_cast<uint32_t>(p.y)) * 1099511628211ull;
    position("Polygon", p.x, p.y, lineMargin_);
  }
  count(10, pointHash, filled);
  if (points.size() < 3) fail("Polygon of " + std::to_string(points.size()) + " points");
}

Pen CheckingSurface::SelectPen(const Pen& pen) {
  count(4, pen.color.red | (pen.color.green << 8) | (pen.color.blue << 16), 0);
  // The previous pen is handed back so that the caller can restore it.
  const Pen previous = pen_;
  pen_ = pen;
  return previous;
}

FontRequest CheckingSurface::SelectFont(const FontRequest& font) {
  count(5, static_cast<uint32_t>(font.height), static_cast<uint32_t>(font.averageWidth));
  if (font.height < 0 || font.height > 1000 || font.averageWidth < 0 || font.averageWidth > 1000)
    fail("font of " + std::to_string(font.height) + " x " + std::to_string(font.averageWidth));
  const FontRequest previous = font_;
  font_ = font;
  return previous;
}

void CheckingSurface::SetTextColor(Color color) {
  count(6, color.red | (color.green << 8) | (color.blue << 16), 0);
}

void CheckingSurface::SetBkColor(Color color) {
  count(7, color.red | (color.green << 8) | (color.blue << 16), 0);
}

void CheckingSurface::SetLogicalWindow(int32_t width, int32_t height) {
  count(8, static_cast<uint32_t>(width), static_cast<uint32_t>(height));
  // Any other size is reported, since position tests against 1200 by 1000, but the window still
  // counts as set.
  if (width != 1200 || height != 1000)
    fail("logical window " + std::to_string(width) + " x " + std::to_string(height));
  windowSet_ = true;
}

}  // namespace quorlan::hardening
