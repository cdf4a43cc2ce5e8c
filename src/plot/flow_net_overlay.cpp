/*
 * Draws an overlay in three separate passes: filled areas, a key for them, and the lines, ticks,
 * marks and labels. World shapes are limited to the shown rectangle first and only then mapped to
 * logical units: polygons are cut side by side, lines segment by segment, while ticks and marks
 * are kept or dropped whole by their centre. Logical y grows upward and text hangs down from its
 * y, which all the label arithmetic relies on. Each pass changes the surface's pen and puts the
 * earlier one back at its end. Filled polygons cover what is already there, so the fills have to
 * be drawn before the flow net.
 */
#include "plot/flow_net_overlay.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "plot/annotation_layout.h"

namespace quorlan {

namespace {

// The edges count as inside; a NaN coordinate fails the comparisons and so counts as outside.
bool within(const WorldRect& r, double x, double z) {
  return x >= r.xMin && x <= r.xMax && z >= r.zMin && z <= r.zMax;
}

// The convex polygon cut to the rectangle (Sutherland and Hodgman 1974).
std::vector<WorldPoint> clippedToRect(const std::vector<WorldPoint>& polygon, const WorldRect& r) {
  std::vector<WorldPoint> out = polygon;
  // Each side as the coordinate it bounds (x or z), its bound and which way is in.
  const struct {
    bool alongX;
    double bound;
    double in;
  } sides[] = {{true, r.xMin, 1.0}, {true, r.xMax, -1.0}, {false, r.zMin, 1.0}, {false, r.zMax, -1.0}};
  // Each side cuts what the previous side left. A convex polygon stays in one piece throughout, so
  // a single point list is enough.
  for (const auto& side : sides) {
    if (out.empty()) break;
    const auto distance = [&](const WorldPoint& p) {
      // Positive inside, zero on the side, negative outside; the sign factor lets one test serve
      // lower and upper bounds alike.
      return side.in * ((side.alongX ? static_cast<double>(p.x) : static_cast<double>(p.z)) - side.bound);
    };
    std::vector<WorldPoint> kept;
    for (size_t k = 0; k < out.size(); ++k) {
      const WorldPoint& a = out[k];
      // The modulo joins the last corner to the first, so the closing edge is cut too.
      const WorldPoint& b = out[(k + 1) % out.size()];
      const double da = distance(a), db = distance(b);
      if (da >= 0.0) kept.push_back(a);
      if ((da >= 0.0) != (db >= 0.0)) {
        // The two distances lie on different sides of the test, so the divisor is never zero. With
        // da = 3 and db = -1, t = 0.75, three quarters of the way from a to b.
        const double t = da / (da - db);
        kept.push_back({static_cast<float>(a.x + t * (static_cast<double>(b.x) - a.x)),
                        static_cast<float>(a.z + t * (static_cast<double>(b.z) - a.z))});
      }
    }
    out = std::move(kept);
  }
  return out;
}

}  // namespace

void drawOverlayFills(const FlowNetOverlay& overlay, const PlotTransform& transform, const WorldRect& shown,
                      DrawingSurface& surface) {
  const Pen previous = surface.SelectPen(Pen{overlay.color});
  std::vector<LogicalPoint> points;
  for (const OverlayFill& fill : overlay.fills) {
    surface.SelectPen(Pen{fill.color});
    for (const std::vector<WorldPoint>& polygon : fill.polygons) {
      const std::vector<WorldPoint> cut = clippedToRect(polygon, shown);
      // A polygon wholly outside comes back empty, and one or two points enclose no area.
      if (cut.size() < 3) continue;
      points.clear();
      for (const WorldPoint& p : cut) points.push_back({transform.mapX(p.x), transform.mapZ(p.z)});
      surface.Polygon(points, true);
    }
  }
  surface.SelectPen(previous);
}

void drawOverlayFillKey(const FlowNetOverlay& overlay, const PlotTransform& transform, DrawingSurface& surface,
                        const FontRequest& font, Color textColor) {
  const LogicalRect& frame = transform.plotFrame;
  const int32_t gap = std::max(font.averageWidth, 2);
  const int32_t swatch = std::max(font.height * 4 / 5, 4);
  // Text cells hang down from their y; the row stands a gap above the frame.
  const int32_t top = frame.top + gap + font.height;
  const Pen previous = surface.SelectPen(Pen{textColor});
  const FontRequest oldFont = surface.SelectFont(font);
  int32_t right = frame.right;
  // Placed from the right end leftward, hence the reverse order: read from left to right, the
  // entries stand as in the list.
  for (auto entry = overlay.fillKey.rbegin(); entry != overlay.fillKey.rend(); ++entry) {
    const LogicalRect box = textBox(0, top, entry->label, font);
    const int32_t textLeft = right - box.width();
    surface.SetTextColor(textColor);
    surface.TextOut(textLeft, top, entry->label);
    const int32_t swatchRight = textLeft - gap / 2;
    // Centres the swatch in the height of the text cell. With height 25 the swatch is 20 and its
    // bottom is top - 23, leaving 2 units below it and 3 above.
    const int32_t swatchBottom = top - font.height + (font.height - swatch) / 2;
    const LogicalPoint square[] = {{swatchRight - swatch, swatchBottom},
                                   {swatchRight, swatchBottom},
                                   {swatchRight, swatchBottom + swatch},
                                   {swatchRight - swatch, swatchBottom + swatch}};
    surface.SelectPen(Pen{entry->color});
    surface.Polygon(square, true);
    surface.SelectPen(Pen{textColor});
    // The outline in the text colour comes after the fill, which would otherwise cover it.
    surface.Polygon(square, false);
    right = swatchRight - swatch - 2 * gap;
  }
  surface.SelectFont(oldFont);
  surface.SelectPen(previous);
  surface.SetTextColor(textColor);
}

void drawOverlay(const FlowNetOverlay& overlay, const PlotTransform& transform, const WorldRect& shown,
                 DrawingSurface& surface, const FontRequest& font, Color textColor) {
  const Pen previous = surface.SelectPen(Pen{overlay.color});
  const auto mapped = [&](const WorldPoint& a, const WorldPoint& b, double t) {
    return std::pair{transform.mapX(static_cast<float>(a.x + t * (static_cast<double>(b.x) - a.x))),
                     transform.mapZ(static_cast<float>(a.z + t * (static_cast<double>(b.z) - a.z)))};
  };
  const auto drawLine = [&](const std::vector<WorldPoint>& line) {
    // The runs of the line within the shown rectangle, each one polyline.
    bool drawing = false;
    // Starting at the second point, a line of fewer than two points draws nothing.
    for (size_t i = 1; i < line.size(); ++i) {
      const auto part = clipSegment(shown, line[i - 1].x, line[i - 1].z, line[i].x, line[i].z);
      if (!part) {
        drawing = false;
        continue;
      }
      const auto [t0, t1] = *part;
      // A new run starts after a hidden stretch or where the segment enters the rectangle partway;
      // otherwise the surface's current position already is this segment's start.
      if (!drawing || t0 > 0.0) {
        const auto [x, z] = mapped(line[i - 1], line[i], t0);
        surface.MoveTo(x, z);
      }
      const auto [x, z] = mapped(line[i - 1], line[i], t1);
      surface.LineTo(x, z);
      // The run goes on only if this segment reached its own end. Cut off at t1 = 0.4, the line
      // has left the rectangle and the next visible piece needs its own MoveTo.
      drawing = t1 >= 1.0;
    }
  };
  for (const std::vector<WorldPoint>& line : overlay.lines) drawLine(line);
  for (const OverlayTick& tick : overlay.ticks) {
    if (!within(shown, tick.at.x, tick.at.z)) continue;
    // Across the line as it appears in the picture, whatever the two scales.
    const double dx = static_cast<double>(tick.directionX) * transform.xScale;
    const double dz = static_cast<double>(tick.directionZ) * transform.zScale;
    const double length = std::hypot(dx, dz);
    // A tick without a usable direction, zero or not finite, is dropped; this also prevents a
    // division by zero.
    if (!(length > 0.0) || !std::isfinite(length)) continue;
    // The scaled direction turned by a right angle and set to the half length. For dx = 3, dz = 4
    // the length is 5 and the offset (-4.8, 3.6).
    const double acrossX = -dz / length * kOverlayTickHalfLength;
    const double acrossZ = dx / length * kOverlayTickHalfLength;
    const int32_t x = transform.mapX(tick.at.x), z = transform.mapZ(tick.at.z);
    surface.MoveTo(truncateToLogical(x - acrossX), truncateToLogical(z - acrossZ));
    surface.LineTo(truncateToLogical(x + acrossX), truncateToLogical(z + acrossZ));
  }
  for (const WorldPoint& point : overlay.points) {
    if (!within(shown, point.x, point.z)) continue;
    const int32_t x = transform.mapX(point.x), z = transform.mapZ(point.z);
    constexpr int32_t s = kOverlayMarkHalfSize;
    // A diamond through the left, top, right and bottom corners, closed at the left. Only its
    // centre was tested, so it may overhang the rectangle's edge.
    surface.MoveTo(x - s, z);
    surface.LineTo(x, z + s);
    surface.LineTo(x + s, z);
    surface.LineTo(x, z - s);
    surface.LineTo(x - s, z);
  }
  if (!overlay.labelledLines.empty()) {
    const auto colorOf = [&](const LabelledLine& line) { return line.color.value_or(overlay.labelledColor); };
    // The pen and the text colour change only where a line's colour does.
    std::optional<Color> pen;
    // All lines are drawn before the first label, so that no later line crosses a label's text.
    for (const LabelledLine& line : overlay.labelledLines) {
      if (pen != colorOf(line)) surface.SelectPen(Pen{*(pen = colorOf(line))});
      drawLine(line.points);
    }
    if (font.height > 0) {
      std::optional<Color> text;
      for (const LabelledLine& line : overlay.labelledLines) {
        if (text != colorOf(line)) surface.SetTextColor(*(text = colorOf(line)));
        const WorldPoint* highest = nullptr;
        // Only the line's own points are candidates, not its crossings with the rectangle: a line
        // passing through without a point inside gets no label. Of equally high points the first
        // wins.
        for (const WorldPoint& p : line.points)
          if (within(shown, p.x, p.z) && (highest == nullptr || p.z > highest->z)) highest = &p;
        if (highest == nullptr || line.label.empty()) continue;
        // Within the frame: beside its edge where the point is near it, below the
        // point where there is no room above.
        const LogicalRect& frame = transform.plotFrame;
        const int32_t width = characterCount(line.label) * font.averageWidth;
        int32_t x = transform.mapX(highest->x) - width / 2;
        int32_t y = transform.mapZ(highest->z) + font.height + 2;
        // With the frame's top at 920, a font height of 20 and a point at 910, y would be 932,
        // above 918, so the text hangs from 908 instead.
        if (y > frame.top - 2) y = transform.mapZ(highest->z) - 2;
        // The left limit is applied last, so a label wider than the frame starts at its left edge
        // and runs over on the right.
        x = std::max(frame.left + 2, std::min(x, frame.right - 2 - width));
        y = std::max(frame.bottom + 2 + font.height, std::min(y, frame.top - 2));
        surface.TextOut(x, y, line.label);
      }
      surface.SetTextColor(textColor);
    }
  }
  surface.SelectPen(previous);
}

}  // namespace quorlan
