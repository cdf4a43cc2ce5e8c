/*
 * Decides whether a plan's elements and given-rate wells keep the rules, and reports the first one
 * broken. planElementsRefusal works in two stages: a Checker walks single values and shapes,
 * keeping the first failure, and if there is none the rules between elements follow (boundaries,
 * overlapping inhomogeneities, a missing reference head). The second stage relies on the first,
 * because the overlap geometry reads centres and rings without testing their size. Touching is
 * judged by purpose: a polygon may not touch itself, while two areas may share a border.
 */
#include "model/plan_elements_check.h"

#include <algorithm>
#include <cmath>

namespace quorlan {

namespace {

// The sign of the turn a -> b -> c: positive counter-clockwise, 0 collinear.
double turn(double ax, double ay, double bx, double by, double cx, double cy) {
  // For a = (0,0), b = (1,0), c = (0,1) this is 1*1 - 0*0 = 1, a left turn. The double parameters
  // widen stored floats before the subtraction.
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// Callers multiply two signs rather than two turns, since a product of very small turns could
// underflow to 0 and hide a crossing.
int sign(double v) {
  return (v > 0.0) - (v < 0.0);
}

// Whether c lies on the segment ab, given that the three are collinear.
bool within(double ax, double ay, double bx, double by, double cx, double cy) {
  // For collinear points the bounding box of ab settles it. The comparisons include the ends, so c
  // equal to a or b counts.
  return std::min(ax, bx) <= cx && cx <= std::max(ax, bx) && std::min(ay, by) <= cy && cy <= std::max(ay, by);
}

// Segments that cross at one point inside both: no touching, no overlap.
bool segmentsCross(const ElementVertex& a, const ElementVertex& b, const ElementVertex& c,
                   const ElementVertex& d) {
  // d1 and d2 tell on which side of line cd the points a and b lie; d3 and d4 do the same for c
  // and d about line ab.
  const int d1 = sign(turn(c.x, c.y, d.x, d.y, a.x, a.y));
  const int d2 = sign(turn(c.x, c.y, d.x, d.y, b.x, b.y));
  const int d3 = sign(turn(a.x, a.y, b.x, b.y, c.x, c.y));
  const int d4 = sign(turn(a.x, a.y, b.x, b.y, d.x, d.y));
  // An end lying exactly on the other line gives a sign of 0 and so no crossing. That is what lets
  // two areas have a common border.
  return d1 * d2 < 0 && d3 * d4 < 0;
}

// Projects p onto the line ab and clamps the foot to the segment. For a = (0,0), b = (10,0), p =
// (13,4), t is 1.3, clamped to 1, and the distance is hypot(3,4) = 5.
double segmentDistance(double px, double py, const ElementVertex& a, const ElementVertex& b) {
  const double ex = double{b.x} - a.x, ey = double{b.y} - a.y;
  const double length2 = ex * ex + ey * ey;
  // A segment without length would divide by 0; t = 0 measures the distance to a instead.
  double t = length2 > 0.0 ? ((px - a.x) * ex + (py - a.y) * ey) / length2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (a.x + t * ex), py - (a.y + t * ey));
}

// Inside the polygon and not on its edge (crossing number, Shimrat 1962).
bool strictlyInside(double px, double py, const std::vector<ElementVertex>& ring) {
  bool inside = false;
  // j trails i by one and starts at the last vertex, so the closing edge, which the ring does not
  // store, is visited too.
  for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const ElementVertex& a = ring[i];
    const ElementVertex& b = ring[j];
    // Edge points must leave here, because the crossing count below may put them on either side.
    if (segmentDistance(px, py, a, b) == 0.0) return false;
    // Counts edges to the right of p. Using > for both ends counts a vertex at p's height once,
    // and skips horizontal edges, so the division is not by 0. In the square from (0,0) to (4,4),
    // p = (1,2) passes one edge, x = 4, and is inside.
    if ((a.y > py) != (b.y > py) && px < (double{b.x} - a.x) * (py - a.y) / (double{b.y} - a.y) + a.x)
      inside = !inside;
  }
  return inside;
}

// Twice the signed area (the shoelace formula).
double doubledArea(const std::vector<ElementVertex>& ring) {
  // The sign gives the winding, positive counter-clockwise. The unit square listed that way sums
  // to 2.
  double sum = 0.0;
  for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
    sum += double{ring[j].x} * ring[i].y - double{ring[i].x} * ring[j].y;
  return sum;
}

// The radius alone tells circle from polygon; Checker::area then holds circles to one vertex and
// polygons to three or more.
bool isCircle(const AreaElement& area) {
  return area.radius > 0.0f;
}

// Both areas must have passed Checker::area, since vertices[0] is read as a circle's centre
// without a size test.
bool areasOverlap(const AreaElement& a, const AreaElement& b) {
  if (isCircle(a) && isCircle(b)) {
    const double d =
        std::hypot(double{a.vertices[0].x} - b.vertices[0].x, double{a.vertices[0].y} - b.vertices[0].y);
    // Strict, so touching circles pass: radii 2 and 3 with centres 5 apart do not overlap, at 4.9
    // they do. A circle inside another has a small d and is caught too.
    return d < double{a.radius} + b.radius;
  }
  if (isCircle(a) || isCircle(b)) {
    const AreaElement& circle = isCircle(a) ? a : b;
    const AreaElement& polygon = isCircle(a) ? b : a;
    const double cx = circle.vertices[0].x, cy = circle.vertices[0].y;
    // With the centre inside, they overlap whatever the radius. Otherwise the circle reaches the
    // polygon if an edge comes nearer than the radius, which also covers a polygon lying wholly
    // within the circle.
    if (strictlyInside(cx, cy, polygon.vertices)) return true;
    const std::vector<ElementVertex>& ring = polygon.vertices;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
      if (segmentDistance(cx, cy, ring[j], ring[i]) < circle.radius) return true;
    return false;
  }
  const std::vector<ElementVertex>& p = a.vertices;
  const std::vector<ElementVertex>& q = b.vertices;
  // Compares each edge of one polygon with each edge of the other, so the cost grows with the
  // product of their vertex counts.
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
    for (size_t k = 0, l = q.size() - 1; k < q.size(); l = k++)
      if (segmentsCross(p[j], p[i], q[l], q[k])) return true;
  // A polygon nested in another crosses no edge but has its vertices strictly inside. Either one
  // may be the inner one, hence both directions.
  for (const ElementVertex& v : p)
    if (strictlyInside(v.x, v.y, q)) return true;
  for (const ElementVertex& v : q)
    if (strictlyInside(v.x, v.y, p)) return true;
  return false;
}

// Leaves the second place empty; the overlap refusal, which names two elements, is built by hand
// instead.
ElementRefusal refuse(ElementFamily family, size_t index, std::string property, std::string message) {
  return {{family, static_cast<int>(index)}, std::move(property), std::move(message), std::nullopt};
}

bool finite(float v) {
  return std::isfinite(v);
}

// Collects the outcome of the first stage. Because the first failure stays, the order of the calls
// in planElementsRefusal decides which message the user sees.
struct Checker {
  std::optional<ElementRefusal> refusal;

  // Returns false so that a check can record and leave in one statement. Later failures do not
  // replace the first.
  bool fail(ElementFamily family, size_t index, std::string property, std::string message) {
    if (!refusal) refusal = refuse(family, index, std::move(property), std::move(message));
    return false;
  }

  // Every vertex finite, and the heads where `heads` says they count.
  bool vertices(ElementFamily family, size_t index, const std::vector<ElementVertex>& list, bool heads) {
    // Heads are left out for kinds that do not use them, whose vertices keep the default head.
    for (const ElementVertex& v : list) {
      if (!finite(v.x) || !finite(v.y))
        return fail(family, index, "coordinates", "a coordinate is not a finite number");
      if (heads && !finite(v.head)) return fail(family, index, "head", "a head is not a finite number");
    }
    return true;
  }

  bool line(size_t index, const LineElement& line) {
    const ElementFamily f = ElementFamily::line;
    // These two kinds take their heads from the vertices; the same flag later asks for a bed
    // width.
    const bool heads = line.kind == LineElementKind::river || line.kind == LineElementKind::drain;
    if (line.vertices.size() < 2) return fail(f, index, "coordinates", "a line needs at least two vertices");
    if (!vertices(f, index, line.vertices, heads)) return false;
    // Compares the stored floats, so distinct input can coincide after rounding. Near 1,000,000 m
    // floats are 0.0625 m apart, and vertices 1 cm apart may become one.
    for (size_t k = 1; k < line.vertices.size(); ++k)
      if (line.vertices[k].x == line.vertices[k - 1].x && line.vertices[k].y == line.vertices[k - 1].y)
        return fail(f, index, "coordinates",
                    "vertices " + std::to_string(k - 1) + " and " + std::to_string(k) +
                        " are the same point, a segment without length");
    if (!finite(line.resistance) || line.resistance < 0.0f)
      return fail(f, index, "resistance", "must be a finite number of days, 0 or above");
    // Negative and non-finite values were refused just above, so this catches 0.
    if (line.kind == LineElementKind::leakyWall && !(line.resistance > 0.0f))
      return fail(f, index, "resistance", "a leaky wall needs a resistance above 0 days");
    if (!finite(line.width) || line.width < 0.0f)
      return fail(f, index, "width", "must be a finite length, 0 or above");
    // A river with a resistance of 5 days and width 0 is refused; with resistance 0 the width may
    // stay 0.
    if (heads && line.resistance > 0.0f && !(line.width > 0.0f))
      return fail(f, index, "width", "a bed resistance needs the bed's width (above 0)");
    // Reported as "rate", the property's name in the GeoJSON, not the field's.
    if (!finite(line.dischargePerLength)) return fail(f, index, "rate", "is not a finite number");
    return true;
  }

  bool area(size_t index, const AreaElement& area) {
    const ElementFamily f = ElementFamily::area;
    // Comes first because the radius chooses between circle and polygon. A radius of 0 passes
    // here: it marks a polygon.
    if (!finite(area.radius) || area.radius < 0.0f)
      return fail(f, index, "radius", "must be a finite length above 0");
    if (!vertices(f, index, area.vertices, false)) return false;
    if (isCircle(area)) {
      if (area.vertices.size() != 1) return fail(f, index, "coordinates", "a circle has one centre");
    } else {
      if (area.vertices.size() < 3)
        return fail(f, index, "coordinates", "a polygon needs at least three vertices");
      // The vertex count must be checked before this, as polygonCrossesItself answers false for
      // fewer than three vertices.
      if (polygonCrossesItself(area.vertices))
        return fail(f, index, "coordinates", "the polygon crosses itself");
      // Only 0 is refused, not a negative value, so a ring may run in either direction.
      if (doubledArea(area.vertices) == 0.0) return fail(f, index, "coordinates", "the polygon has no area");
    }
    // A recharge area ends here; the aquifer properties below are not looked at for it.
    if (area.kind == AreaElementKind::recharge) {
      if (!finite(area.rate)) return fail(f, index, "rate", "is not a finite number");
      return true;
    }
    if (!finite(area.conductivity) || !(area.conductivity > 0.0f))
      return fail(f, index, "conductivity", "must be a finite number of m/day above 0");
    if (!finite(area.thickness) || area.thickness < 0.0f)
      return fail(f, index, "thickness", "must be a finite length, 0 or above (0 keeps the aquifer's)");
    if (!finite(area.base)) return fail(f, index, "base", "is not a finite number");
    // The finiteness test is needed for NaN, which is neither below 0 nor above 1.
    if (!finite(area.porosity) || area.porosity < 0.0f || area.porosity > 1.0f)
      return fail(f, index, "porosity", "must be from 0 to 1 (0 keeps the aquifer's)");
    return true;
  }
};

}  // namespace

// These words are the file format: the GeoJSON reader matches against them and the writer prints
// them, so a change here changes both.
const char* lineKindName(LineElementKind kind) {
  switch (kind) {
    case LineElementKind::river:
      return "river";
    case LineElementKind::drain:
      return "drain";
    case LineElementKind::lineSink:
      return "lineSink";
    case LineElementKind::wall:
      return "wall";
    case LineElementKind::leakyWall:
      return "leakyWall";
  }
  return "line";
}

const char* areaKindName(AreaElementKind kind) {
  return kind == AreaElementKind::recharge ? "recharge" : "inhomogeneity";
}

// Unlike segmentsCross, this counts touching and overlapping segments.
bool segmentsMeet(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
  const double d1 = turn(cx, cy, dx, dy, ax, ay);
  const double d2 = turn(cx, cy, dx, dy, bx, by);
  const double d3 = turn(ax, ay, bx, by, cx, cy);
  const double d4 = turn(ax, ay, bx, by, dx, dy);
  if (sign(d1) * sign(d2) < 0 && sign(d3) * sign(d4) < 0) return true;
  // A turn of 0 puts an end on the other's line, and within asks whether it is on the segment
  // itself. For (0,0)-(4,0) and (2,0)-(2,3), d3 is 0 and (2,0) lies within the first, so they
  // meet.
  return (d1 == 0.0 && within(cx, cy, dx, dy, ax, ay)) || (d2 == 0.0 && within(cx, cy, dx, dy, bx, by)) ||
         (d3 == 0.0 && within(ax, ay, bx, by, cx, cy)) || (d4 == 0.0 && within(ax, ay, bx, by, dx, dy));
}

bool polygonCrossesItself(const std::vector<ElementVertex>& ring) {
  const size_t n = ring.size();
  if (n < 3) return false;
  // Edge i runs from vertex i to the next; the modulo makes edge n - 1 return to vertex 0.
  const auto edge = [&](size_t i, size_t j) {
    const ElementVertex& a = ring[i];
    const ElementVertex& b = ring[(i + 1) % n];
    const ElementVertex& c = ring[j];
    const ElementVertex& d = ring[(j + 1) % n];
    return segmentsMeet(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y);
  };
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 1; j < n; ++j) {
      // Edge n - 1 ends where edge 0 starts, so those two are neighbours as well. In a triangle
      // each pair is.
      const bool neighbours = j == i + 1 || (i == 0 && j == n - 1);
      if (!neighbours) {
        // Edges that are not neighbours may not even touch. This also refuses a repeated vertex:
        // in A, B, B, C edges 0 and 2 share B.
        if (edge(i, j)) return true;
        continue;
      }
      // Neighbouring edges share one vertex; they may not fold back onto each other.
      const size_t first = j == i + 1 ? i : j;  // the edge whose end is the shared vertex
      // a and c are the far ends, s the shared vertex. For the pair 0 and n - 1, first is n - 1
      // and s is vertex 0.
      const ElementVertex& a = ring[first];
      const ElementVertex& s = ring[(first + 1) % n];
      const ElementVertex& c = ring[(first + 2) % n];
      // Collinear with both far ends on the same side of s means a fold. With a = (0,0), s =
      // (4,0), c = (1,0) the product is (-3)*(-4) = 12 and is refused; c = (6,0) gives -8, a
      // straight continuation.
      if (turn(a.x, a.y, s.x, s.y, c.x, c.y) == 0.0 &&
          (double{c.x} - s.x) * (double{a.x} - s.x) + (double{c.y} - s.y) * (double{a.y} - s.y) > 0.0)
        return true;
    }
  }
  return false;
}

std::optional<ElementRefusal> planElementsRefusal(const PlanElements& e, const std::vector<Well>& wells,
                                                  bool requireReference) {
  // The results of the calls below are ignored on purpose: the checker remembers the first
  // failure.
  Checker check;
  const ElementFamily model = ElementFamily::model;
  if (!std::isfinite(e.originX) || !std::isfinite(e.originY))
    check.fail(model, 0, "origin", "the model origin is not a pair of finite numbers");
  if (!finite(e.aquifer.base)) check.fail(model, 0, "base", "the aquifer's base is not a finite number");
  if (!finite(e.uniformRecharge))
    check.fail(model, 0, "recharge", "the uniform recharge is not a finite number");
  if (!finite(e.rechargeCentreX) || !finite(e.rechargeCentreY))
    check.fail(model, 0, "recharge", "the recharge centre is not a pair of finite numbers");
  // Values of an absent reference are unused, so they are not checked.
  if (e.reference.present && (!finite(e.reference.x) || !finite(e.reference.y)))
    check.fail(ElementFamily::reference, 0, "coordinates", "a coordinate is not a finite number");
  if (e.reference.present && !finite(e.reference.head))
    check.fail(ElementFamily::reference, 0, "head", "is not a finite number");
  for (size_t k = 0; k < wells.size(); ++k) {
    if (!finite(wells[k].x) || !finite(wells[k].y))
      check.fail(ElementFamily::well, k, "coordinates", "a coordinate is not a finite number");
    if (!finite(wells[k].rate)) check.fail(ElementFamily::well, k, "rate", "is not a finite number");
  }
  for (size_t k = 0; k < e.headWells.size(); ++k) {
    const HeadWell& w = e.headWells[k];
    if (!finite(w.x) || !finite(w.y))
      check.fail(ElementFamily::headWell, k, "coordinates", "a coordinate is not a finite number");
    if (!finite(w.head)) check.fail(ElementFamily::headWell, k, "head", "is not a finite number");
    if (!finite(w.radius) || !(w.radius > 0.0f))
      check.fail(ElementFamily::headWell, k, "radius", "must be a finite length above 0");
  }
  for (size_t k = 0; k < e.lines.size(); ++k) check.line(k, e.lines[k]);
  for (size_t k = 0; k < e.areas.size(); ++k) check.area(k, e.areas[k]);
  for (size_t k = 0; k < e.boundaries.size(); ++k) {
    const StraightBoundary& b = e.boundaries[k];
    if (!finite(b.x0) || !finite(b.y0) || !finite(b.x1) || !finite(b.y1))
      check.fail(ElementFamily::boundary, k, "coordinates", "a coordinate is not a finite number");
    else if (b.x0 == b.x1 && b.y0 == b.y1)
      check.fail(ElementFamily::boundary, k, "coordinates", "the line's two points are the same");
    if (b.condition == BoundaryCondition::head && !finite(b.head))
      check.fail(ElementFamily::boundary, k, "head", "is not a finite number");
  }
  // Stop before the rules between elements, which need finite values and well-formed shapes.
  if (check.refusal) return check.refusal;

  // Index 2 is the third boundary, the first one too many.
  if (e.boundaries.size() > 2)
    return refuse(ElementFamily::boundary, 2, "element",
                  "at most two straight boundaries, perpendicular to each other");
  if (e.boundaries.size() == 2) {
    const StraightBoundary& a = e.boundaries[0];
    const StraightBoundary& b = e.boundaries[1];
    const double ax = double{a.x1} - a.x0, ay = double{a.y1} - a.y0;
    const double bx = double{b.x1} - b.x0, by = double{b.y1} - b.y0;
    // The dot product is scaled by both lengths, leaving the cosine of the angle, so the tolerance
    // does not depend on how far apart the points are. Directions (100,0) and (0.001,50) give 0.1
    // against a limit of 0.005 and are refused.
    if (std::abs(ax * bx + ay * by) > 1e-6 * std::hypot(ax, ay) * std::hypot(bx, by))
      return refuse(ElementFamily::boundary, 1, "coordinates",
                    "a second boundary must be perpendicular to the first");
  }
  // The refusal is placed on the later area and names the earlier as the other. The message ends
  // in a comma because the caller appends that element's label.
  if (const auto pair = overlappingInhomogeneities(e))
    return ElementRefusal{{ElementFamily::area, pair->second},
                          "coordinates",
                          "the inhomogeneity overlaps another one,",
                          ElementPlace{ElementFamily::area, pair->first}};
  // Heads fix the potential only relative to a reference, unless a boundary of
  // constant head fixes its constant.
  const bool headBoundary =
      std::any_of(e.boundaries.begin(), e.boundaries.end(),
                  [](const StraightBoundary& b) { return b.condition == BoundaryCondition::head; });
  constexpr const char* kNoReference =
      "a head is given but the model has no reference head (a reference point or a boundary of constant "
      "head)";
  // A no-flow boundary does not help, as it gives no head. The first head well is blamed, or else
  // the first river or drain.
  if (requireReference && !e.reference.present && !headBoundary) {
    if (!e.headWells.empty()) return refuse(ElementFamily::headWell, 0, "head", kNoReference);
    for (size_t k = 0; k < e.lines.size(); ++k)
      if (e.lines[k].kind == LineElementKind::river || e.lines[k].kind == LineElementKind::drain)
        return refuse(ElementFamily::line, k, "head", kNoReference);
  }
  return std::nullopt;
}

// Recharge areas are skipped and may overlap anything. The first index of the pair is the lower
// one.
std::optional<std::pair<int, int>> overlappingInhomogeneities(const PlanElements& e) {
  for (size_t a = 0; a < e.areas.size(); ++a) {
    if (e.areas[a].kind != AreaElementKind::inhomogeneity) continue;
    for (size_t b = a + 1; b < e.areas.size(); ++b) {
      if (e.areas[b].kind != AreaElementKind::inhomogeneity) continue;
      if (areasOverlap(e.areas[a], e.areas[b])) return std::pair{static_cast<int>(a), static_cast<int>(b)};
    }
  }
  return std::nullopt;
}

}  // namespace quorlan
