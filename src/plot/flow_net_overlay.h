// Geometry drawn over the flow net in one colour, as plain world-coordinate
// shapes: lines (pathlines, capture-zone outlines), short ticks across lines
// (time markers) and marked points (stagnation points). Whoever has such results
// converts them into an overlay; the picture knows nothing about where they came
// from.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/world_rect.h"
#include "plot/contour_tracer.h"
#include "plot/drawing_surface.h"

namespace quorlan {

// Dark green: an entry of the bitmap palette's colour cube, so the bitmap export
// keeps it exactly.
inline constexpr Color kOverlayGreen{0, 153, 0};
// Purple, from the same cube: lines of their own kind beside the green ones
// (isochrones beside pathlines and steady zones).
inline constexpr Color kOverlayPurple{153, 0, 204};
// Orange, from the same cube: the age contours of a section.
inline constexpr Color kOverlayOrange{204, 102, 0};

// A tick across a line at `at`, whose direction there is (directionX, directionZ)
// in world units.
struct OverlayTick {
  WorldPoint at;
  float directionX = 1.0f;
  float directionZ = 0.0f;
  bool operator==(const OverlayTick&) const = default;
};

// A line of the second colour (or of its own) with the text that says what it
// is, written above its highest point within the shown rectangle.
struct LabelledLine {
  std::vector<WorldPoint> points;
  std::string label;
  std::optional<Color> color;  // the overlay's labelledColor when not given
  bool operator==(const LabelledLine&) const = default;
};

// An area filled in one colour under the flow net (the bands of a probability
// map): convex polygons in world coordinates.
struct OverlayFill {
  Color color;
  std::vector<std::vector<WorldPoint>> polygons;
  bool operator==(const OverlayFill&) const = default;
};

// A swatch of a fill's colour and the words that say what it is.
struct OverlayKeyEntry {
  Color color;
  std::string label;
  bool operator==(const OverlayKeyEntry&) const = default;
};

struct FlowNetOverlay {
  Color color = kOverlayGreen;
  std::vector<std::vector<WorldPoint>>
      lines;  // each drawn as a polyline; close a ring by repeating its start
  std::vector<OverlayTick> ticks;
  std::vector<WorldPoint> points;
  Color labelledColor = kOverlayPurple;
  std::vector<LabelledLine> labelledLines;
  // What the overlay's lines are, for the picture's legend (drawn when it is on).
  std::vector<std::string> legend;
  // Drawn under the flow net, in order (a later fill over an earlier one), with
  // their key in a row above the frame's right end.
  std::vector<OverlayFill> fills;
  std::vector<OverlayKeyEntry> fillKey;
  bool empty() const {
    return lines.empty() && ticks.empty() && points.empty() && labelledLines.empty() && fills.empty();
  }
  bool operator==(const FlowNetOverlay&) const = default;
};

// Half the length of a tick and the half-size of a point's mark, in logical units.
inline constexpr int32_t kOverlayTickHalfLength = 6;
inline constexpr int32_t kOverlayMarkHalfSize = 8;

// Draws the overlay through the picture's mapping in its colours, the part within
// the shown rectangle (a zoomed view shows part of the domain); leaves the pen as
// it found it. The labels are written in `font` (none when its height is 0) and
// the text colour is `textColor` again afterwards.
// The overlay's fills, cut to the shown rectangle, each polygon filled and
// outlined in its fill's colour; leaves the pen as it found it.
void drawOverlayFills(const FlowNetOverlay& overlay, const PlotTransform& transform, const WorldRect& shown,
                      DrawingSurface& surface);
// The fills' key: a swatch and its words for each entry, in a row above the
// frame, ending at its right side, in `font` and `textColor`.
void drawOverlayFillKey(const FlowNetOverlay& overlay, const PlotTransform& transform, DrawingSurface& surface,
                        const FontRequest& font, Color textColor);

void drawOverlay(const FlowNetOverlay& overlay, const PlotTransform& transform, const WorldRect& shown,
                 DrawingSurface& surface, const FontRequest& font = {}, Color textColor = kBlack);

}  // namespace quorlan
