/*
 * Draws up the water balance of a plan: what each element takes within the plan, what crosses the
 * plan's outline, and the difference between the two. The plan is the domain's rectangle cut by
 * the model's boundaries, held as a list of half-planes that clips areas, shortens line segments
 * and names the outline's edges. planBudget first scales each element's discharge to its part
 * inside, then integrates the flow over the edges with a tolerance taken from the size of those
 * results, so that order matters. The same edge integral also gives the discharge through a free
 * line.
 */
#include "analysis/plan_budget.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quorlan::analysis {

namespace {

constexpr int kGaussNodes = 10;
// At this depth a panel spans 2^-24 of the piece, about 6e-8, which bounds the recursion where the
// flow jumps or is singular.
constexpr int kDeepest = 24;
constexpr int kRoughPanels = 32;

// Gauss-Legendre nodes and weights on [-1, 1] (Abramowitz and Stegun, 1964, 25.4.30).
constexpr double kNode[5] = {0.1488743389816312, 0.4333953941292472, 0.6794095682990244, 0.8650633666889845,
                             0.9739065285171717};
constexpr double kWeight[5] = {0.2955242247147529, 0.2692667193099963, 0.2190863625159820, 0.1494513491505806,
                               0.0666713443086881};

using Point = std::pair<double, double>;

// Integral of Q . n over the straight piece from a to b, n to the right of the walk.
class EdgeIntegral {
 public:
  // The tolerance is an absolute discharge for a whole piece, not a relative error.
  EdgeIntegral(const ElementsField& field, double tolerance) : field_(field), tolerance_(tolerance) {}

  // Swapping a and b changes the sign of the result, since right and left of the walk trade
  // places.
  double operator()(Point a, Point b) const {
    const double dx = b.first - a.first, dy = b.second - a.second;
    return adaptive(a, dx, dy, 0.0, 1.0, panel(a, dx, dy, 0.0, 1.0), 0);
  }
  // The integral of |Q . n| over equal panels: the size of the flow through the piece.
  double magnitude(Point a, Point b, int panels) const {
    const double dx = b.first - a.first, dy = b.second - a.second;
    double sum = 0.0;
    // The absolute value is taken per panel, so opposite flows in different panels add up, while a
    // change of direction inside one panel still cancels.
    for (int p = 0; p < panels; ++p) sum += std::fabs(panel(a, dx, dy, double(p) / panels, double(p + 1) / panels));
    return sum;
  }

 private:
  // Maps the nodes from [-1, 1] onto [t0, t1]; each stored node serves both signs, which gives the
  // ten points of the rule.
  double panel(Point a, double dx, double dy, double t0, double t1) const {
    double sum = 0.0;
    const double mid = 0.5 * (t0 + t1), half = 0.5 * (t1 - t0);
    for (int k = 0; k < kGaussNodes / 2; ++k)
      for (const double sign : {-1.0, 1.0}) {
        const double t = mid + sign * half * kNode[k];
        const PlanField f = field_.field(a.first + t * dx, a.second + t * dy);
        // The vector (dy, -dx) points to the right of the walk and carries the piece's length.
        // Walking 100 east with qy = -2 gives 0 - (-2 * 100) = 200, a positive flow to the right,
        // southward.
        sum += kWeight[k] * (f.qx * dy - f.qy * dx);
      }
    return sum * half;
  }
  double adaptive(Point a, double dx, double dy, double t0, double t1, double whole, int depth) const {
    const double mid = 0.5 * (t0 + t1);
    const double left = panel(a, dx, dy, t0, mid), right = panel(a, dx, dy, mid, t1);
    // Each subpanel may err by its share of the tolerance in proportion to its width, so the
    // shares add up to the tolerance over the whole piece.
    if (depth >= kDeepest || std::fabs(left + right - whole) <= tolerance_ * (t1 - t0)) return left + right;
    // The halves already computed become the coarse values of the next level, so no panel is
    // evaluated twice.
    return adaptive(a, dx, dy, t0, mid, left, depth + 1) + adaptive(a, dx, dy, mid, t1, right, depth + 1);
  }

  const ElementsField& field_;
  double tolerance_;
};

// The ring clipped to the half-plane (p - origin) . normal >= 0 (Sutherland and
// Hodgman, 1974); the area of a simple ring clipped by a convex window is right.
std::vector<Point> clipped(const std::vector<Point>& ring, Point origin, Point normal) {
  std::vector<Point> out;
  // Positive on the kept side. It is a distance only for a normal of unit length, but clipping
  // needs just the sign and the ratio.
  const auto side = [&](const Point& p) {
    return (p.first - origin.first) * normal.first + (p.second - origin.second) * normal.second;
  };
  for (size_t i = 0; i < ring.size(); ++i) {
    const Point& a = ring[i];
    const Point& b = ring[(i + 1) % ring.size()];
    const double sa = side(a), sb = side(b);
    if (sa >= 0.0) out.push_back(a);
    // The signs differ here, so sa - sb cannot be zero: sa = 3 and sb = -1 put the crossing at t =
    // 0.75. A corner exactly on the line can come out twice, once as a crossing and once as a kept
    // point, so callers must tolerate duplicates.
    if ((sa >= 0.0) != (sb >= 0.0)) {
      const double t = sa / (sa - sb);
      out.push_back({a.first + t * (b.first - a.first), a.second + t * (b.second - a.second)});
    }
  }
  return out;
}

// Positive for a counter-clockwise ring, negative for a clockwise one, and 0 for fewer than three
// points. Repeated points add nothing.
double ringArea(const std::vector<Point>& ring) {
  double twice = 0.0;
  for (size_t i = 0; i < ring.size(); ++i) {
    const Point& a = ring[i];
    const Point& b = ring[(i + 1) % ring.size()];
    twice += a.first * b.second - b.first * a.second;
  }
  return 0.5 * twice;
}

// The rectangle's four half-planes, then each boundary's.
struct Window {
  // Runs parallel to names. The rectangle's four entries must stay first, since planBudget takes
  // index 4 and up to be boundaries.
  std::vector<std::pair<Point, Point>> halfPlanes;  // origin, inward normal
  std::vector<std::string> names;
};

Window windowOf(const Domain& d, const BoundaryImages& boundaries) {
  Window w;
  w.halfPlanes = {{{d.xMin, 0.0}, {1.0, 0.0}}, {{d.xMax, 0.0}, {-1.0, 0.0}}, {{0.0, d.zMin}, {0.0, 1.0}},
                  {{0.0, d.zMax}, {0.0, -1.0}}};
  w.names = {"west", "east", "south", "north"};
  for (size_t i = 0; i < boundaries.lines.size(); ++i) {
    const BoundaryImages::Line& line = boundaries.lines[i];
    w.halfPlanes.push_back({{line.x, line.y}, {line.nx, line.ny}});
    w.names.push_back("boundary " + std::to_string(i + 1));
  }
  return w;
}

std::vector<Point> clippedToWindow(std::vector<Point> ring, const Window& w) {
  // Each cut works on the result of the one before; once the ring is empty, it stays empty.
  for (const auto& [origin, normal] : w.halfPlanes) ring = clipped(ring, origin, normal);
  return ring;
}

// The length of the segment from a to b within the window.
double lengthWithin(Point a, Point b, const Window& w) {
  // Keeps the interval of t that lies inside all half-planes so far. For a segment from x = -5 to
  // 15 in a window from 0 to 10, west raises t0 to 0.25 and east lowers t1 to 0.75, so 0.5 * 20 =
  // 10 remains.
  double t0 = 0.0, t1 = 1.0;
  const double dx = b.first - a.first, dy = b.second - a.second;
  for (const auto& [origin, normal] : w.halfPlanes) {
    const double s0 = (a.first - origin.first) * normal.first + (a.second - origin.second) * normal.second;
    const double ds = dx * normal.first + dy * normal.second;
    // A segment parallel to the edge is either wholly outside, which ends the search, or not cut
    // by this edge at all.
    if (ds == 0.0) {
      if (s0 < 0.0) return 0.0;
      continue;
    }
    const double t = -s0 / ds;
    // A positive ds means the segment is entering the half-plane, so the crossing limits its
    // start; otherwise it is leaving and the crossing limits its end.
    if (ds > 0.0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
  }
  return t1 > t0 ? (t1 - t0) * std::hypot(dx, dy) : 0.0;
}

// The definition's list an element of this kind comes from.
ElementFamily familyOf(const char* kind) {
  const std::string k = kind;
  if (k == "well") return ElementFamily::well;
  if (k == "headWell") return ElementFamily::headWell;
  if (k == "river" || k == "drain" || k == "lineSink" || k == "wall" || k == "leakyWall") return ElementFamily::line;
  if (k == "recharge" || k == "inhomogeneity") return ElementFamily::area;
  return ElementFamily::model;
}

// Kinds that take no water: they have no place in a budget.
bool takesWater(const char* kind) {
  return std::strcmp(kind, "uniformFlow") != 0 && std::strcmp(kind, "constant") != 0 &&
         std::strcmp(kind, "wall") != 0 && std::strcmp(kind, "leakyWall") != 0 &&
         std::strcmp(kind, "inhomogeneity") != 0;
}

// The share of a well's discharge that its point takes from inside the convex
// outline (counter-clockwise): all of it inside, none outside, and on the outline
// the angle the plan makes there over a full turn (a half on an edge, a quarter
// at a rectangle's corner), as its radial flow divides.
double pointShare(const std::vector<Point>& outline, Point p, double tolerance) {
  const size_t n = outline.size();
  if (n < 3) return 0.0;
  for (size_t i = 0; i < n; ++i) {
    const Point& v = outline[i];
    // Corners are tested before edges, because a point at a corner also lies on two edges and
    // would otherwise get a half.
    if (std::hypot(p.first - v.first, p.second - v.second) > tolerance) continue;
    const Point& next = outline[(i + 1) % n];
    const Point& prev = outline[(i + n - 1) % n];
    const double ax = next.first - v.first, ay = next.second - v.second;
    const double bx = prev.first - v.first, by = prev.second - v.second;
    // The angle from the next edge to the previous one, through the inside. At the corner (0, 0)
    // with neighbours (1, 0) and (0, 1), the cross product is 1 and the dot product 0, so the
    // angle is pi / 2 and the share 0.25.
    return std::atan2(ax * by - ay * bx, ax * bx + ay * by) / (2.0 * kPi);
  }
  bool inside = true;
  for (size_t i = 0; i < n; ++i) {
    const Point& a = outline[i];
    const Point& b = outline[(i + 1) % n];
    const double length = std::hypot(b.first - a.first, b.second - a.second);
    if (!(length > 0.0)) continue;
    // Divided by the edge's length, left and along are distances and can be compared with the
    // tolerance. Negative left means the point is outside this edge, which holds only for a
    // counter-clockwise outline.
    const double left = ((b.first - a.first) * (p.second - a.second) - (b.second - a.second) * (p.first - a.first)) / length;
    const double along = ((b.first - a.first) * (p.first - a.first) + (b.second - a.second) * (p.second - a.second)) / length;
    if (std::fabs(left) <= tolerance && along >= 0.0 && along <= length) return 0.5;
    if (left < 0.0) inside = false;
  }
  return inside ? 1.0 : 0.0;
}

}  // namespace

std::vector<ElementDischarge> elementDischarges(const PlanModel& model) {
  std::vector<ElementDischarge> out;
  for (const auto& element : model.elements()) {
    if (!takesWater(element->kindName())) continue;
    ElementDischarge d;
    d.element = element->kindName();
    d.name = element->name();
    const ElementFamily family = familyOf(element->kindName());
    // The source index points into the definition's list for the family; model has no such list
    // and gets 0.
    d.place = {family, family == ElementFamily::model ? 0 : element->sourceIndex()};
    for (int k = 0; k < element->strengthCount(); ++k) d.parts.push_back(element->partDischarge(k));
    d.discharge = element->discharge();
    out.push_back(std::move(d));
  }
  return out;
}

SolvedElementValues solvedElementValues(const std::vector<ElementDischarge>& discharges,
                                        const ProblemDefinition& problem) {
  SolvedElementValues v;
  const PlanElements& e = problem.elements;
  v.wells.assign(problem.wells.size(), 0.0);
  v.headWells.assign(e.headWells.size(), 0.0);
  v.lines.assign(e.lines.size(), 0.0);
  v.areas.assign(e.areas.size(), 0.0);
  for (const ElementDischarge& d : discharges) {
    std::vector<double>* list = nullptr;
    switch (d.place.family) {
      case ElementFamily::well: list = &v.wells; break;
      case ElementFamily::headWell: list = &v.headWells; break;
      case ElementFamily::line: list = &v.lines; break;
      case ElementFamily::area: list = &v.areas; break;
      default: break;
    }
    // Discharges that share a place add up. Places outside the lists are passed over, and entries
    // without any discharge keep their 0.
    if (list != nullptr && d.place.index >= 0 && static_cast<size_t>(d.place.index) < list->size())
      (*list)[static_cast<size_t>(d.place.index)] += d.discharge;
  }
  return v;
}

std::vector<DischargeTotal> dischargeTotals(const std::vector<ElementDischarge>& discharges) {
  std::vector<DischargeTotal> totals;
  for (const ElementDischarge& d : discharges) {
    auto found = std::find_if(totals.begin(), totals.end(), [&](const DischargeTotal& t) { return t.element == d.element; });
    if (found == totals.end()) {
      // Adding to the vector may move it, so the iterator is set anew. Totals appear in the order
      // in which their kinds first occur.
      totals.push_back({d.element, 0.0});
      found = totals.end() - 1;
    }
    found->discharge += d.discharge;
  }
  return totals;
}

PlanBudget planBudget(const ElementsField& field) {
  PlanBudget budget;
  const PlanModel& model = field.model();
  const ProblemDefinition& problem = field.definition();
  const Domain& d = field.domain();
  const Window window = windowOf(d, model.boundaries());
  const std::vector<Point> rectangle{{d.xMin, d.zMin}, {d.xMax, d.zMin}, {d.xMax, d.zMax}, {d.xMin, d.zMax}};
  const std::vector<Point> outline = clippedToWindow(rectangle, window);
  // Clipping can repeat a point, also across the ring's end. Duplicates are dropped so that each
  // corner's neighbours are distinct points, from which pointShare takes its angle.
  std::vector<Point> counterClockwise;
  for (const Point& p : outline)
    if (counterClockwise.empty() || p != counterClockwise.back()) counterClockwise.push_back(p);
  while (counterClockwise.size() > 1 && counterClockwise.front() == counterClockwise.back()) counterClockwise.pop_back();
  if (ringArea(counterClockwise) < 0.0) std::reverse(counterClockwise.begin(), counterClockwise.end());

  budget.elements = elementDischarges(model);
  // Summed before the loop below, and from the full discharges, so the totals include what
  // elements take outside the plan.
  budget.totals = dischargeTotals(budget.elements);
  for (ElementDischarge& e : budget.elements) {
    const auto index = static_cast<size_t>(e.place.index);
    bool whole = true;
    if (e.place.family == ElementFamily::well || e.place.family == ElementFamily::headWell) {
      const bool rate = e.place.family == ElementFamily::well;
      const double x = rate ? problem.wells[index].x : problem.elements.headWells[index].x;
      const double y = rate ? problem.wells[index].y : problem.elements.headWells[index].y;
      const double share = pointShare(counterClockwise, {x, y}, 1e-9 * d.scale());
      // The exact comparison works because pointShare returns the literal 1.0 for a point inside.
      // A well on a corner of the rectangle with discharge 400 counts 100 and is not whole.
      whole = share == 1.0;
      e.withinPlan = share * e.discharge;
      budget.wells += e.withinPlan;
    } else if (e.place.family == ElementFamily::line) {
      const LineElement& line = problem.elements.lines[index];
      for (size_t k = 0; k < e.parts.size() && k + 1 < line.vertices.size(); ++k) {
        const ElementVertex& a = line.vertices[k];
        const ElementVertex& b = line.vertices[k + 1];
        const double length = std::hypot(double{b.x} - a.x, double{b.y} - a.y);
        const double within = lengthWithin({a.x, a.y}, {b.x, b.y}, window);
        if (within < length) whole = false;
        // An uncut segment gives exactly its own length and keeps its part unchanged, and so does
        // one of zero length, which avoids 0 / 0. Otherwise the part is shared by length: 30 of
        // 100 inside turns 50 into 15.
        e.withinPlan += within >= length ? e.parts[k] : e.parts[k] * within / length;
      }
      budget.lines += e.withinPlan;
    } else if (e.place.family == ElementFamily::area) {
      const AreaElement& area = problem.elements.areas[index];
      std::vector<Point> ring;
      if (area.radius > 0.0f) {
        // A polygon of 4096 sides has about 4e-7 less area than its circle. Both areas below come
        // from the same polygon, so the loss largely cancels in their ratio.
        constexpr int kSides = 4096;
        for (int i = 0; i < kSides; ++i)
          ring.push_back({area.vertices[0].x + area.radius * std::cos(2 * kPi * i / kSides),
                          area.vertices[0].y + area.radius * std::sin(2 * kPi * i / kSides)});
      } else {
        for (const ElementVertex& v : area.vertices) ring.push_back({v.x, v.y});
      }
      const double all = std::fabs(ringArea(ring));
      const double within = std::fabs(ringArea(clippedToWindow(ring, window)));
      // A circle wholly within keeps its exact area.
      whole = within >= all * (1.0 - 1e-12);
      e.withinPlan = whole ? e.discharge : e.discharge * within / all;
      budget.recharge += e.withinPlan;
    } else {
      e.withinPlan = e.discharge;  // the uniform recharge: already over the plan within its boundaries
      budget.recharge += e.withinPlan;
    }
    if (!whole) budget.everyElementInside = false;
    budget.elementsInside += e.withinPlan;
  }

  // The outline's edges, counter-clockwise (so the right of each is outward),
  // each named by the half-plane it lies on.
  // The tolerance is relative to the largest term, the edges' flow among them
  // (what a uniform flow brings through an inhomogeneity's plan, say), which
  // equal panels estimate first.
  double scale = std::fabs(budget.wells) + std::fabs(budget.lines) + std::fabs(budget.recharge);
  // Single parts count too, because large parts of opposite sign can cancel in the sums above and
  // leave far too small a scale.
  for (const ElementDischarge& e : budget.elements)
    for (const double part : e.parts) scale = std::max(scale, std::fabs(part));
  // The zero tolerance is never used, as magnitude does not refine its panels.
  const EdgeIntegral rough(field, 0.0);
  for (size_t i = 0; i < counterClockwise.size(); ++i) {
    const Point a = counterClockwise[i], b = counterClockwise[(i + 1) % counterClockwise.size()];
    scale = std::max(scale, rough.magnitude(a, b, kRoughPanels));
  }
  const EdgeIntegral integral(field, 1e-10 * std::max(scale, 1e-12));
  for (size_t i = 0; i < counterClockwise.size(); ++i) {
    const Point a = counterClockwise[i], b = counterClockwise[(i + 1) % counterClockwise.size()];
    if (a == b) continue;
    PlanEdgeFlow edge{"edge", false, 0.0};
    // The midpoint is tested because a corner lies on two of the lines and would not tell the
    // edges apart.
    const Point mid{0.5 * (a.first + b.first), 0.5 * (a.second + b.second)};
    for (size_t h = 0; h < window.halfPlanes.size(); ++h) {
      const auto& [origin, normal] = window.halfPlanes[h];
      const double s = (mid.first - origin.first) * normal.first + (mid.second - origin.second) * normal.second;
      // There is no break, so the last match wins: where a boundary runs along a side of the
      // rectangle, the edge takes the boundary's name and flag.
      if (std::fabs(s) <= 1e-9 * d.scale()) {
        edge.name = window.names[h];
        edge.boundary = h >= 4;
      }
    }
    // A no-flow boundary passes nothing; integrate it all the same (images make it exact).
    edge.outflow = integral(a, b);
    // Outflow is positive outward, so the inflow gathers its negative.
    budget.edgeInflow -= edge.outflow;
    budget.edges.push_back(std::move(edge));
  }
  // Zero when what enters through the edges equals what the elements take inside. An inflow of 500
  // against elements taking 499.9 leaves 0.1.
  budget.imbalance = budget.edgeInflow - budget.elementsInside;
  for (const ElementDischarge& e : budget.elements) budget.largest = std::max(budget.largest, std::fabs(e.withinPlan));
  for (const PlanEdgeFlow& e : budget.edges) budget.largest = std::max(budget.largest, std::fabs(e.outflow));
  return budget;
}

// Returns the solver's message instead of a budget when the problem cannot be solved. The field
// exists only during this call.
std::variant<PlanBudget, std::string> planBudget(const ProblemDefinition& problem) {
  auto solved = PlanModel::solve(problem);
  if (auto* why = std::get_if<std::string>(&solved)) return std::move(*why);
  const ElementsField field(problem, std::make_shared<const PlanModel>(std::get<PlanModel>(std::move(solved))));
  return planBudget(field);
}

// The integral runs from the line's first point to its second, so swapping them reverses the sign
// of the discharge.
double elementLineDischarge(const ElementsField& field, const FluxLine& line) {
  const PlanModel& model = field.model();
  double scale = 1e-12;
  for (const auto& element : model.elements()) scale = std::max(scale, std::fabs(element->discharge()));
  return EdgeIntegral(field, 1e-10 * scale)({line.x1, line.y1}, {line.x2, line.y2});
}

}  // namespace quorlan::analysis
