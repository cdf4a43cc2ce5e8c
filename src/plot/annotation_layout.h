// Where the picture's annotations go, as pure layout in logical units: text boxes,
// contour labels placed along their lines, the thinning of crowded axis ticks and
// "nice" lengths for the scale bar. Nothing here draws.
//
// Text is fixed-pitch: a TextOut at (x, y) covers the box from x to x + n w and
// from y - h to y, for n characters (code points of the UTF-8 text) of the font's
// average width w and cell height h.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plot/drawing_surface.h"

namespace quorlan {

// Characters a fixed-pitch font gives UTF-8 text: its code points.
int32_t characterCount(std::string_view utf8);

// The box a TextOut of `text` at (x, y) covers.
LogicalRect textBox(int32_t x, int32_t y, std::string_view text, const FontRequest& font);
// The same without leading and trailing blanks: where ink can be.
LogicalRect inkBox(int32_t x, int32_t y, std::string_view text, const FontRequest& font);

// Whether the boxes share more than an edge.
bool boxesOverlap(const LogicalRect& a, const LogicalRect& b);
// Whether `box` lies inside `area` with at least `margin` units to spare on each side.
bool boxWithin(const LogicalRect& box, const LogicalRect& area, int32_t margin = 0);
LogicalRect grown(const LogicalRect& box, int32_t by);

// A text with the position TextOut takes (its upper-left corner) and its box.
struct PlacedText {
  int32_t x = 0;
  int32_t y = 0;
  std::string text;
  LogicalRect box;
  Color color = kBlack;  // contour labels: their line's
};

// The text of `value` with one decimal more than values `step` apart need to
// read differently (one decimal for a step from 1 to 10); "-0" reads "0".
std::string levelLabel(double value, double step);

// One labelled contour level: its text and colour, and the pieces traced for it,
// mapped.
struct LabelRequest {
  std::string text;
  Color color;
  std::vector<std::vector<LogicalPoint>> pieces;
};

// Labels centred on their lines: pieces that continue one another are joined
// first, then positions along each line are tried from its middle outwards,
// longer lines first. A label is kept when its box lies inside the frame (not
// touching it), overlaps no box in `occupied` nor any label placed before, and
// stands apart from the other labels of its level; every kept box is added to
// `occupied`. A level none of whose positions fits goes without a label.
std::vector<PlacedText> placeContourLabels(std::span<const LabelRequest> requests, const LogicalRect& frame,
                                           const FontRequest& font, std::vector<LogicalRect>& occupied);

// The step k such that every k-th tick from the first keeps its label clear of
// the next kept one, the smallest of 1, 2, 5, 10, 20, 50, ... (a step past the
// last tick keeps the first alone). `labelBoxes` are the ticks' ink boxes in
// axis order; `gap` is the room wanted between two labels.
size_t tickStep(std::span<const LogicalRect> labelBoxes, bool vertical, int32_t gap);

// The largest 1, 2 or 5 times a power of ten that is at most `limit` (> 0).
double niceLengthAtMost(double limit);

// The part of the segment a-b inside `area`, or nothing (Liang-Barsky), in
// floating point so the cut keeps the segment's direction. A segment with an end
// that is not finite has no part inside.
struct ClippedSegment {
  double x0, y0, x1, y1;
};
bool clipSegment(double x0, double y0, double x1, double y1, const LogicalRect& area, ClippedSegment& out);

}  // namespace quorlan
