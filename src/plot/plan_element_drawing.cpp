/*
 * Draws the plan elements of a problem over its plot: areas, then lines, straight boundaries, head
 * wells, the reference point and finally the text. World geometry is clipped to the visible
 * rectangle and mapped to logical units in doubles, and is cut to whole units when it is handed to
 * the surface. Lines become lists of visible parts that remember their segment and whether they
 * continue the part before, which lets strokes, dashes and discharge colours carry across
 * vertices. One painter tracks the selected pen throughout, and the caller's pen and font are put
 * back at the end.
 */
#include "plot/plan_element_drawing.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "model/number_text.h"
#include "plot/annotation_layout.h"

namespace quorlan {

namespace {

// A point in logical units before truncation, so that dash lengths and band corners are computed
// with their fractions.
struct Logical {
  double x = 0.0;
  double y = 0.0;
};

Logical toLogical(const PlotTransform& t, double x, double z) {
  return {(x - t.plotXMin) * static_cast<double>(t.xScale) + t.plotFrame.left,
          (z - t.plotZMin) * static_cast<double>(t.zScale) + t.plotFrame.bottom};
}

LogicalPoint truncated(Logical p) {
  return {truncateToLogical(p.x), truncateToLogical(p.y)};
}

// The parts of a world polyline within `shown`, each segment's visible part in
// logical units with the index of the segment it belongs to.
struct VisiblePart {
  Logical from;
  Logical to;
  // Index of the segment's first vertex, by which the segment's discharge is looked up.
  size_t segment = 0;
  bool joined = false;  // starts where the previous part ended
};

std::vector<VisiblePart> visibleParts(std::span<const WorldPosition> line, const PlotTransform& t,
                                      const WorldRect& shown) {
  std::vector<VisiblePart> parts;
  // Starts false, so the first part of a line is never joined. A part counts as joined when the
  // previous one ran to its end vertex and this one begins at that same vertex; a line that leaves
  // the view and returns starts afresh.
  bool previousReachedEnd = false;
  for (size_t i = 1; i < line.size(); ++i) {
    const WorldPosition a = line[i - 1], b = line[i];
    const auto clipped = clipSegment(shown, a.x, a.z, b.x, b.z);
    if (!clipped) {
      previousReachedEnd = false;
      continue;
    }
    // The fractions run along the segment from a (0) to b (1).
    const auto [t0, t1] = *clipped;
    const auto at = [&](double s) { return toLogical(t, a.x + s * (b.x - a.x), a.z + s * (b.z - a.z)); };
    parts.push_back({at(t0), at(t1), i - 1, previousReachedEnd && t0 <= 0.0});
    previousReachedEnd = t1 >= 1.0;
  }
  return parts;
}

// The elements call their second plan coordinate y; it becomes the z that the plot transform maps
// vertically.
std::vector<WorldPosition> vertexPositions(const std::vector<ElementVertex>& vertices) {
  std::vector<WorldPosition> line;
  line.reserve(vertices.size());
  for (const ElementVertex& v : vertices) line.push_back({v.x, v.y});
  return line;
}

// Turns visible parts into surface calls. It holds references, so the transform, rectangle and
// surface must outlive it. Pens have to be selected through pen(), or current_ set by hand, since
// a colour believed to be current is not selected again.
class ElementPainter {
 public:
  ElementPainter(const PlotTransform& t, const WorldRect& shown, DrawingSurface& surface)
      : t_(t), shown_(shown), surface_(surface) {}

  void pen(Color color) {
    if (current_ == color) return;
    surface_.SelectPen(Pen{color});
    current_ = color;
  }

  void solid(const std::vector<VisiblePart>& parts) {
    for (const VisiblePart& part : parts) {
      // A joined part draws on from the surface's current position. This also holds when a run of
      // one colour begins with a joined part, so nothing may move that position between runs.
      if (!part.joined) surface_.MoveTo(truncateToLogical(part.from.x), truncateToLogical(part.from.y));
      surface_.LineTo(truncateToLogical(part.to.x), truncateToLogical(part.to.y));
    }
  }

  // Dashes of kDashLength with gaps of kDashGap, `width` wide, the pattern
  // running on across the vertices of one line.
  void dashed(const std::vector<VisiblePart>& parts, double width) {
    double phase = 0.0;  // how far into the pattern the next part starts
    constexpr double period = kDashLength + kDashGap;
    for (const VisiblePart& part : parts) {
      if (!part.joined) phase = 0.0;
      const double dx = part.to.x - part.from.x, dy = part.to.y - part.from.y;
      const double length = std::hypot(dx, dy);
      // No length would divide by zero below, and an infinite one would never be walked to its
      // end. The phase is left as it was.
      if (!(length > 0.0) || !std::isfinite(length)) continue;
      double s = 0.0;
      while (s < length) {
        // Each turn advances to the next change between dash and gap. If dashes were 6 and gaps 4,
        // a part entered at phase 8 would finish the gap in 2 units and then draw a dash from 2 to
        // 8.
        const double inPattern = std::fmod(phase + s, period);
        const double step = inPattern < kDashLength ? kDashLength - inPattern : period - inPattern;
        const double end = std::min(length, s + step);
        // The band reaches half the width past both ends of the dash, so the gap seen is narrower
        // than kDashGap by the full width.
        if (inPattern < kDashLength)
          band({part.from.x + dx * s / length, part.from.y + dy * s / length},
               {part.from.x + dx * end / length, part.from.y + dy * end / length}, width);
        s = end;
      }
      phase = std::fmod(phase + length, period);
    }
  }

  // A band `width` wide along each part, as filled polygons; the ends reach on
  // by half the width, so that the bands of a line join at its vertices.
  void thick(const std::vector<VisiblePart>& parts, double width) {
    for (const VisiblePart& part : parts) band(part.from, part.to, width);
  }

  void band(Logical from, Logical to, double width) {
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double length = std::hypot(dx, dy);
    const double half = width / 2.0;
    // A part of no length is a square, so a short wall still shows.
    const double ux = length > 0.0 ? dx / length : 1.0, uy = length > 0.0 ? dy / length : 0.0;
    // (nx, ny) points across the band and (ex, ey) along it, both half the width long. From (0, 0)
    // to (10, 0) with width 4 the corners are (-2, 2), (12, 2), (12, -2) and (-2, -2).
    const double nx = -uy * half, ny = ux * half;
    const double ex = ux * half, ey = uy * half;  // round the joints off with square ends
    const LogicalPoint corners[] = {
        truncated({from.x - ex + nx, from.y - ey + ny}), truncated({to.x + ex + nx, to.y + ey + ny}),
        truncated({to.x + ex - nx, to.y + ey - ny}), truncated({from.x - ex - nx, from.y - ey - ny})};
    surface_.Polygon(corners, true);
  }

  const PlotTransform& t_;
  const WorldRect& shown_;
  DrawingSurface& surface_;
  // Empty until a colour is known, which makes the first pen() call select its pen.
  std::optional<Color> current_;
};

// The rectangle `shown` in logical units, within the frame.
WorldRect logicalClip(const PlotTransform& t, const WorldRect& shown) {
  const Logical low = toLogical(t, shown.xMin, shown.zMin), high = toLogical(t, shown.xMax, shown.zMax);
  const LogicalRect& f = t.plotFrame;
  // The members go in the order x low, x high, z low, z high, unlike the left, bottom, right, top
  // of a LogicalRect.
  return {std::max<double>(low.x, f.left), std::min<double>(high.x, f.right), std::max<double>(low.y, f.bottom),
          std::min<double>(high.y, f.top)};
}

// Area centroid from the cross products of successive vertices, for either direction of travel.
// Coordinates are taken relative to the first vertex, so that large map coordinates do not swamp
// the products.
std::optional<WorldPosition> centroid(std::span<const WorldPosition> outline) {
  if (outline.empty()) return std::nullopt;
  double area = 0.0, cx = 0.0, cz = 0.0;
  const WorldPosition origin = outline[0];
  for (size_t i = 0; i < outline.size(); ++i) {
    const WorldPosition a = outline[i], b = outline[(i + 1) % outline.size()];
    const double ax = a.x - origin.x, az = a.z - origin.z, bx = b.x - origin.x, bz = b.z - origin.z;
    const double cross = ax * bz - bx * az;
    area += cross;
    cx += (ax + bx) * cross;
    cz += (az + bz) * cross;
  }
  // The sum is twice the signed area, hence the factor 3 instead of 6. A square of side 2 at the
  // origin sums to 8 with cx 24, giving 24 / (3 * 8) = 1.
  if (std::fabs(area) > 0.0 && std::isfinite(area))
    return WorldPosition{origin.x + cx / (3.0 * area), origin.z + cz / (3.0 * area)};
  // Collinear or coinciding vertices enclose no area; their mean stands in for the centroid.
  double sx = 0.0, sz = 0.0;
  for (const WorldPosition& p : outline) {
    sx += p.x;
    sz += p.z;
  }
  return WorldPosition{sx / static_cast<double>(outline.size()), sz / static_cast<double>(outline.size())};
}

// Demands exactly one discharge per segment, which is what keeps the lookup by segment index
// within bounds. Anything else counts as unknown and the line keeps the plain river colour.
bool segmentsKnown(const PlanElementFlows* flows, size_t line, size_t segments) {
  return flows != nullptr && line < flows->segmentDischarge.size() &&
         flows->segmentDischarge[line].size() == segments;
}

}  // namespace

// With a positive radius the first vertex is the centre and further vertices are ignored. The ring
// is returned open, without repeating its first point, so a caller that strokes it must close it.
std::vector<WorldPosition> areaOutline(const AreaElement& area) {
  if (area.radius > 0.0f && !area.vertices.empty()) {
    std::vector<WorldPosition> circle;
    circle.reserve(kCircleVertices);
    const double cx = area.vertices[0].x, cz = area.vertices[0].y, r = area.radius;
    for (int k = 0; k < kCircleVertices; ++k) {
      const double angle = 2.0 * kPi * k / kCircleVertices;
      circle.push_back({cx + r * std::cos(angle), cz + r * std::sin(angle)});
    }
    return circle;
  }
  return vertexPositions(area.vertices);
}

std::string conductivityLabel(float conductivity) {
  return "K " + text::formatG(conductivity, 4) + " m/d";
}

// Along one hatch line x + y is constant, so each line is found by its value c. The outline's
// crossings with it, sorted by x, bound the stretches inside the area, which are then cut to the
// clip rectangle.
std::vector<std::pair<LogicalPoint, LogicalPoint>> hatchSegments(std::span<const WorldPosition> outline,
                                                                 const PlotTransform& transform,
                                                                 const LogicalRect& clip) {
  std::vector<std::pair<LogicalPoint, LogicalPoint>> segments;
  if (outline.size() < 3) return segments;
  std::vector<Logical> ring;
  ring.reserve(outline.size());
  double low = INFINITY, high = -INFINITY;
  for (const WorldPosition& p : outline) {
    ring.push_back(toLogical(transform, p.x, p.z));
    const double u = ring.back().x + ring.back().y;
    // One vertex that is not finite leaves the whole area without hatching.
    if (!std::isfinite(u)) return segments;
    low = std::min(low, u);
    high = std::max(high, u);
  }
  // Lines x + y = c through the logical origin's multiples, so that the pattern
  // stays put as the area changes.
  const WorldRect box{static_cast<double>(clip.left), static_cast<double>(clip.right),
                      static_cast<double>(clip.bottom), static_cast<double>(clip.top)};
  // Within the clip rectangle x + y is smallest at the lower left and largest at the upper right,
  // so a huge area costs no more lines than the visible part needs.
  const double clipLow = box.xMin + box.zMin, clipHigh = box.xMax + box.zMax;
  low = std::max(low, clipLow);
  high = std::min(high, clipHigh);
  std::vector<double> crossings;
  for (double c = std::ceil(low / kHatchSpacing) * kHatchSpacing; c <= high; c += kHatchSpacing) {
    crossings.clear();
    for (size_t i = 0; i < ring.size(); ++i) {
      const Logical a = ring[i], b = ring[(i + 1) % ring.size()];
      const double ua = a.x + a.y - c, ub = b.x + b.y - c;
      if ((ua <= 0.0) == (ub <= 0.0)) continue;  // half-open, so a vertex on the line counts once
      // The ends lie on different sides, so the divisor is not zero. With ua = -3 and ub = 1 the
      // crossing is at 0.75 of the side.
      const double s = ua / (ua - ub);
      crossings.push_back(a.x + s * (b.x - a.x));
    }
    std::sort(crossings.begin(), crossings.end());
    // A closed ring is crossed an even number of times, and the pairs are the inside stretches. A
    // concave area can give several pairs on one line.
    for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
      const double x0 = crossings[k], x1 = crossings[k + 1];
      const auto part = clipSegment(box, x0, c - x0, x1, c - x1);
      if (!part) continue;
      const auto [t0, t1] = *part;
      const auto at = [&](double s) {
        const double x = x0 + s * (x1 - x0);
        return LogicalPoint{truncateToLogical(x), truncateToLogical(c - x)};
      };
      segments.emplace_back(at(t0), at(t1));
    }
  }
  return segments;
}

// `flows` may be null; its discharges are matched to e.lines by index. With no elements the
// surface is left untouched.
void drawPlanElements(const PlanElements& e, const PlotTransform& t, const WorldRect& shown,
                      DrawingSurface& surface, const FontRequest& font, Color textColor,
                      const PlanElementFlows* flows) {
  if (e.empty()) return;
  const Pen previous = surface.SelectPen(Pen{kBlack});
  ElementPainter paint(t, shown, surface);
  // Tells the painter about the pen selected directly above.
  paint.current_ = kBlack;
  const WorldRect clipBox = logicalClip(t, shown);
  const LogicalRect clip{truncateToLogical(clipBox.xMin), truncateToLogical(clipBox.zMin),
                         truncateToLogical(clipBox.xMax), truncateToLogical(clipBox.zMax)};

  // Areas first, so that the lines stand over their hatching.
  struct Label {
    WorldPosition at;
    std::string text;
  };
  // Collected here and written last, so that lines drawn later do not cover the text.
  std::vector<Label> labels;
  for (const AreaElement& area : e.areas) {
    std::vector<WorldPosition> ring = areaOutline(area);
    if (ring.empty()) continue;
    const bool recharge = area.kind == AreaElementKind::recharge;
    paint.pen(recharge ? kRechargeColor : kInhomogeneityColor);
    if (recharge)
      for (const auto& [from, to] : hatchSegments(ring, t, clip)) {
        surface.MoveTo(from.x, from.y);
        surface.LineTo(to.x, to.y);
      }
    // Repeating the first point makes visibleParts include the closing side.
    ring.push_back(ring.front());
    paint.solid(visibleParts(ring, t, shown));
    if (!recharge) {
      // Opened again, since a repeated vertex would count twice if the centroid falls back to the
      // mean.
      ring.pop_back();
      if (const auto middle = centroid(ring)) labels.push_back({*middle, conductivityLabel(area.conductivity)});
    }
  }

  for (size_t l = 0; l < e.lines.size(); ++l) {
    const LineElement& line = e.lines[l];
    const std::vector<VisiblePart> parts = visibleParts(vertexPositions(line.vertices), t, shown);
    switch (line.kind) {
      case LineElementKind::wall:
      case LineElementKind::leakyWall:
        paint.pen(line.kind == LineElementKind::wall ? kWallColor : kLeakyWallColor);
        paint.thick(parts, kWallWidth);
        break;
      case LineElementKind::river:
      case LineElementKind::drain:
      case LineElementKind::lineSink: {
        // The size is unsigned, so subtracting from an empty line would wrap around.
        const size_t segments = line.vertices.size() > 1 ? line.vertices.size() - 1 : 0;
        const bool known = segmentsKnown(flows, l, segments);
        // Runs of parts of one colour, each drawn as the kind draws.
        size_t first = 0;
        // Neighbouring parts of equal colour are drawn in one call, so that dashes run on through
        // them. Discharges of 2, 3, -1 and 0 ask for the gaining colour twice, then the losing
        // one, then the plain one.
        while (first < parts.size()) {
          const auto colorOf = [&](const VisiblePart& part) {
            if (!known) return kRiverColor;
            const double q = flows->segmentDischarge[l][part.segment];
            return q > 0.0 ? kGainingColor : q < 0.0 ? kLosingColor : kRiverColor;
          };
          const Color color = colorOf(parts[first]);
          size_t end = first + 1;
          while (end < parts.size() && colorOf(parts[end]) == color) ++end;
          std::vector<VisiblePart> run(parts.begin() + static_cast<std::ptrdiff_t>(first),
                                       parts.begin() + static_cast<std::ptrdiff_t>(end));
          paint.pen(color);
          if (line.kind == LineElementKind::drain) {
            paint.dashed(run, kRiverWidth);
          } else if (line.kind == LineElementKind::river) {
            paint.thick(run, kRiverWidth);
          } else {
            paint.solid(run);
          }
          first = end;
        }
        break;
      }
    }
  }

  for (const StraightBoundary& b : e.boundaries) {
    const double dx = static_cast<double>(b.x1) - b.x0, dz = static_cast<double>(b.y1) - b.y0;
    const double length = std::hypot(dx, dz);
    if (!(length > 0.0) || !std::isfinite(length)) continue;
    // The line runs on beyond both points, across everything shown.
    const double reach = (std::fabs(b.x0 - shown.xMin) + std::fabs(b.y0 - shown.zMin) + shown.width() +
                          shown.height()) /
                         length * 2.0;
    const WorldPosition ends[] = {{b.x0 - dx * reach, b.y0 - dz * reach}, {b.x0 + dx * reach, b.y0 + dz * reach}};
    const std::vector<VisiblePart> parts = visibleParts(ends, t, shown);
    if (parts.empty()) continue;
    paint.pen(b.condition == BoundaryCondition::noFlow ? kWallColor : kHeadBoundaryColor);
    // Two ends make one segment, so there is at most one part.
    const VisiblePart& part = parts.front();
    paint.thick(parts, 3.0);
    // Ticks on the side away from the aquifer (the right of the direction), slanted back.
    const double lx = part.to.x - part.from.x, ly = part.to.y - part.from.y;
    const double span = std::hypot(lx, ly);
    if (!(span > 0.0)) continue;
    const double ux = lx / span, uy = ly / span;
    const double tick = kBoundaryTickLength / std::sqrt(2.0);
    // The sum of the right-hand normal (uy, -ux) and the backward direction (-ux, -uy). Its length
    // is the square root of 2, which the division above cancels. A line running right gets ticks
    // pointing down and left.
    const double offsetX = (uy - ux) * tick, offsetY = (-ux - uy) * tick;
    const double start = std::fmod(part.from.x * ux + part.from.y * uy, kBoundaryTickSpacing);
    // Ticks sit at multiples of the spacing measured from the logical origin, not from where the
    // visible part begins. If the spacing were 20 and the part began at 47, start would be 7 and
    // the first tick 13 further on, at 60. The correction handles the negative remainder fmod
    // gives for negative positions.
    for (double s = kBoundaryTickSpacing - (start < 0 ? start + kBoundaryTickSpacing : start); s <= span;
         s += kBoundaryTickSpacing) {
      const double x = part.from.x + ux * s, y = part.from.y + uy * s;
      const auto end = clipSegment(clipBox, x, y, x + offsetX, y + offsetY);
      // A tick whose foot lies outside the clip rectangle is dropped; one that crosses the edge is
      // shortened to it.
      if (!end || end->first > 0.0) continue;
      surface.MoveTo(truncateToLogical(x), truncateToLogical(y));
      surface.LineTo(truncateToLogical(x + offsetX * end->second), truncateToLogical(y + offsetY * end->second));
    }
  }

  for (const HeadWell& well : e.headWells) {
    // The centre decides: a well just inside the edge is drawn as a whole circle, even where that
    // reaches past the view.
    if (!shown.contains(well.x, well.y)) continue;
    paint.pen(kRiverColor);
    const LogicalPoint at = truncated(toLogical(t, well.x, well.y));
    surface.Ellipse({at.x - kHeadWellRadius, at.y - kHeadWellRadius, at.x + kHeadWellRadius,
                     at.y + kHeadWellRadius},
                    false);
  }

  if (e.reference.present && shown.contains(e.reference.x, e.reference.y)) {
    paint.pen(kBlack);
    const LogicalPoint at = truncated(toLogical(t, e.reference.x, e.reference.y));
    surface.MoveTo(at.x - kReferenceHalfSize, at.y);
    surface.LineTo(at.x + kReferenceHalfSize, at.y);
    surface.MoveTo(at.x, at.y - kReferenceHalfSize);
    surface.LineTo(at.x, at.y + kReferenceHalfSize);
  }

  // Without a positive font height neither the labels nor the colour key are drawn, and the text
  // colour is not touched.
  if (font.height > 0) {
    const FontRequest oldFont = surface.SelectFont(font);
    surface.SetTextColor(kInhomogeneityColor);
    for (const Label& label : labels) {
      if (!shown.contains(label.at.x, label.at.z)) continue;
      const LogicalPoint at = truncated(toLogical(t, label.at.x, label.at.z));
      const int32_t width = characterCount(label.text) * font.averageWidth;
      // Centres the label, then keeps it 2 units inside the clip rectangle. The inner max keeps
      // the upper limit from falling below the lower one, which std::clamp requires. Between 100
      // and 200 a label 120 wide gets 102 for both limits and starts at the left.
      const int32_t x = std::clamp(at.x - width / 2, clip.left + 2, std::max(clip.left + 2, clip.right - 2 - width));
      const int32_t y = std::clamp(at.y + font.height / 2, clip.bottom + 2 + font.height,
                                   std::max(clip.bottom + 2 + font.height, clip.top - 2));
      surface.TextOut(x, y, label.text);
    }
    // The key of the solved rivers' colours, at the frame's upper left.
    bool anyKnown = false;
    // One line with known discharges is enough for the key, whether or not that line is in view.
    for (size_t l = 0; l < e.lines.size() && !anyKnown; ++l) {
      const LineElement& line = e.lines[l];
      const bool flowing = line.kind == LineElementKind::river || line.kind == LineElementKind::drain ||
                           line.kind == LineElementKind::lineSink;
      anyKnown = flowing && line.vertices.size() > 1 && segmentsKnown(flows, l, line.vertices.size() - 1);
    }
    if (anyKnown) {
      const LogicalRect& frame = t.plotFrame;
      int32_t y = frame.top - 6;
      for (const auto& [color, text] : {std::pair{kGainingColor, "gaining river"}, {kLosingColor, "losing river"}}) {
        paint.pen(color);
        // The colour sample runs level with the middle of its text row.
        const double lineY = y - font.height / 2.0;
        paint.band({frame.left + 8.0, lineY}, {frame.left + 38.0, lineY}, 3.0);
        surface.SetTextColor(color);
        surface.TextOut(frame.left + 46, y, text);
        y -= font.height + 4;
      }
    }
    // The surface does not report its earlier text colour, so the caller passes the one to leave
    // behind.
    surface.SetTextColor(textColor);
    surface.SelectFont(oldFont);
  }
  surface.SelectPen(previous);
}

}  // namespace quorlan
