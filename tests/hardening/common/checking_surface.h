// A drawing surface for hostile pictures: it draws nothing, counts every call,
// keeps the range of positions it was given and remembers the first call that
// was not sane (a position far outside the logical window, a font of no or
// absurd size, a text that spells a non-finite number, a runaway number of
// calls). A hash of the calls lets two drawings be compared cheaply.
#pragma once

#include <cstdint>
#include <string>

#include "plot/drawing_surface.h"

namespace quorlan::hardening {

class CheckingSurface : public DrawingSurface {
 public:
  // Lines must stay this close to the logical window; texts (whose labels may
  // stand left of the frame by their width) within kTextMargin.
  static constexpr int32_t kLineMargin = 60;
  static constexpr int32_t kTextMargin = 100'000;
  static constexpr int64_t kMaxCalls = 20'000'000;
  // For a state whose grid lies outside its plotted extent (a form changed the
  // extent after the calculation): lines may leave the window, but no position
  // may come near the limits of 32 bits, where conversions clamp or overflow.
  static constexpr int32_t kLooseMargin = 1'000'000'000;

  explicit CheckingSurface(int32_t lineMargin = kLineMargin) : lineMargin_(lineMargin) {}

  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void TextOut(int32_t x, int32_t y, const std::string& text) override;
  void Ellipse(const LogicalRect& rect, bool filled) override;
  void Polygon(std::span<const LogicalPoint> points, bool filled) override;
  Pen SelectPen(const Pen& pen) override;
  FontRequest SelectFont(const FontRequest& font) override;
  void SetTextColor(Color color) override;
  void SetBkColor(Color color) override;
  DeviceRect GetDrawingRect() const override { return {0, 0, 900, 700}; }
  void SetLogicalWindow(int32_t width, int32_t height) override;
  bool IsPrinting() const override { return false; }

  // Empty when every call so far was sane.
  const std::string& problem() const { return problem_; }
  int64_t calls() const { return calls_; }
  int64_t lines() const { return lines_; }
  int64_t texts() const { return texts_; }
  uint64_t hash() const { return hash_; }
  int32_t minX() const { return minX_; }
  int32_t maxX() const { return maxX_; }
  int32_t minY() const { return minY_; }
  int32_t maxY() const { return maxY_; }

 private:
  void count(uint64_t a, uint64_t b, uint64_t c);
  void position(const char* call, int32_t x, int32_t y, int32_t margin);
  void fail(const std::string& what);

  int32_t lineMargin_;
  std::string problem_;
  int64_t calls_ = 0;
  int64_t lines_ = 0;
  int64_t texts_ = 0;
  uint64_t hash_ = 1469598103934665603ull;
  int32_t minX_ = INT32_MAX, maxX_ = INT32_MIN, minY_ = INT32_MAX, maxY_ = INT32_MIN;
  bool windowSet_ = false;
  Pen pen_;
  FontRequest font_;
};

}  // namespace quorlan::hardening
