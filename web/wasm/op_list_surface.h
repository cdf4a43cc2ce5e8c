// A drawing surface that lists what it is asked to draw, mapped to the pixels of
// a target (the logical window stretched over it as every surface does), for the
// page to paint on a canvas or write as SVG. The page never traces or lays out
// anything itself: every line, label and box arrives here from drawFlowNet.
//
// The list is 32-bit integers, each op its code and operands:
//   0 x y              move to           1 x y            line to
//   2 x y t h w        text t (an index into texts()) with its cell's upper-left
//                      corner at (x, y), cell height h and average width w in
//                      pixels (0: none asked)
//   3 l t r b filled   the ellipse in the box (pixels, y down)
//   4 rgb              pen colour        5 rgb            text colour
//   6 rgb              background colour
//   7 filled n x y ... the closed polygon through n points (even-odd fill)
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "plot/drawing_surface.h"

namespace quorlan::web {

enum class OpCode : int32_t { moveTo = 0, lineTo, text, ellipse, pen, textColor, background, polygon };

class OpListSurface : public DrawingSurface {
 public:
  OpListSurface(int32_t width, int32_t height) : target_{0, 0, width, height} {}

  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void TextOut(int32_t x, int32_t y, const std::string& text) override;
  void Ellipse(const LogicalRect& rect, bool filled) override;
  void Polygon(std::span<const LogicalPoint> points, bool filled) override;
  Pen SelectPen(const Pen& pen) override;
  FontRequest SelectFont(const FontRequest& font) override;
  void SetTextColor(Color color) override;
  void SetBkColor(Color color) override;
  DeviceRect GetDrawingRect() const override { return target_; }
  void SetLogicalWindow(int32_t width, int32_t height) override;
  bool IsPrinting() const override { return false; }

  const std::vector<int32_t>& ops() const { return ops_; }
  const std::vector<std::string>& texts() const { return texts_; }

 private:
  struct Pixel {
    int32_t x;
    int32_t y;
  };
  Pixel toDevice(int32_t x, int32_t y) const;
  void push(OpCode code, std::initializer_list<int32_t> operands);

  DeviceRect target_;
  int32_t windowWidth_ = 0;
  int32_t windowHeight_ = 0;
  Pen pen_;
  FontRequest font_;
  std::vector<int32_t> ops_;
  std::vector<std::string> texts_;
};

}  // namespace quorlan::web
