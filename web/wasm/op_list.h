// The page's drawing list: what a RecordingSurface kept of a drawing, mapped to
// the pixels of its target (the logical window stretched over it as every
// surface does), for the page to paint on a canvas or write as SVG. The page
// never traces or lays out anything itself: every line, label and box arrives
// from drawFlowNet through the recording.
//
// The list is 32-bit integers, each op its code and operands:
//   0 x y              move to           1 x y            line to
//   2 x y t h w        text t (an index into texts) with its cell's upper-left
//                      corner at (x, y), cell height h and average width w in
//                      pixels (0: none asked)
//   3 l t r b filled   the ellipse in the box (pixels, y down)
//   4 rgb              pen colour        5 rgb            text colour
//   6 rgb              background colour
//   7 filled n x y ... the closed polygon through n points (even-odd fill)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plot/recording_surface.h"

namespace quorlan::web {

enum class OpCode : int32_t { moveTo = 0, lineTo, text, ellipse, pen, textColor, background, polygon };

struct OpList {
  std::vector<int32_t> ops;
  std::vector<std::string> texts;
};

// The recorded calls on a target of `target`'s size; empty texts and polygons
// draw nothing and are left out.
OpList opListOf(const std::vector<DrawOp>& recorded, const DeviceRect& target);

}  // namespace quorlan::web
