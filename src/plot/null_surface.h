// A surface that draws nothing: for running the drawing only for what it tells
// its observers (the traced lines, the placed labels) and for measuring it.
#pragma once

#include <utility>

#include "plot/drawing_surface.h"

namespace quorlan {

class NullSurface : public DrawingSurface {
 public:
  explicit NullSurface(DeviceRect rect = {0, 0, 1200, 1000}) : rect_(rect) {}

  void MoveTo(int32_t, int32_t) override {}
  void LineTo(int32_t, int32_t) override {}
  void TextOut(int32_t, int32_t, const std::string&) override {}
  void Ellipse(const LogicalRect&, bool) override {}
  void Polygon(std::span<const LogicalPoint>, bool) override {}
  Pen SelectPen(const Pen& pen) override { return std::exchange(pen_, pen); }
  FontRequest SelectFont(const FontRequest& font) override { return std::exchange(font_, font); }
  void SetTextColor(Color) override {}
  void SetBkColor(Color) override {}
  DeviceRect GetDrawingRect() const override { return rect_; }
  void SetLogicalWindow(int32_t, int32_t) override {}
  bool IsPrinting() const override { return false; }

 private:
  DeviceRect rect_;
  Pen pen_;
  FontRequest font_;
};

}  // namespace quorlan
