#include "analysis/plan_budget.h"

#include <algorithm>
#include <cmath>

namespace quorlan::analysis {

namespace {

constexpr int kGaussNodes = 10;
constexpr int kDeepest = 30;

// Gauss-Legendre nodes and weights on [-1, 1] (Abramowitz and Stegun, 1964, 25.4.30).
constexpr double kNode[5] = {0.1488743389816312, 0.4333953941292472, 0.6794095682990244, 0.8650633666889845,
                             0.9739065285171717};
constexpr double kWeight[5] = {0.2955242247147529, 0.2692667193099963, 0.2190863625159820, 0.1494513491505806,
                               0.0666713443086881};

using Point = std::pair<double, double>;

// Integral of Q . n over the straight piece from a to b, n to the right of the walk.
class EdgeIntegral {
 public:
  EdgeIntegral(const ElementsField& field, double tolerance) : field_(field), tolerance_(tolerance) {}

  double operator()(Point a, Point b) const {
    const double dx = b.first - a.first, dy = b.second - a.second;
    return adaptive(a, dx, dy, 0.0, 1.0, panel(a, dx, dy, 0.0, 1.0), 0);
  }

 private:
  double panel(Point a, double dx, double dy, double t0, double t1) const {
    double sum = 0.0;
    const double mid = 0.5 * (t0 + t1), half = 0.5 * (t1 - t0);
    for (int k = 0; k < kGaussNodes / 2; ++k)
      for (const double sign : {-1.0, 1.0}) {
        const double t = mid + sign * half * kNode[k];
        const PlanField f = field_.field(a.first + t * dx, a.second + t * dy);
        sum += kWeight[k] * (f.qx * dy - f.qy * dx);
      }
    return sum * half;
  }
  double adaptive(Point a, double dx, double dy, double t0, double t1, double whole, int depth) const {
    const double mid = 0.5 * (t0 + t1);
    const double left = panel(a, dx, dy, t0, mid), right = panel(a, dx, dy, mid, t1);
    if (depth >= kDeepest || std::fabs(left + right - whole) <= tolerance_ * (t1 - t0)) return left + right;
    return adaptive(a, dx, dy, t0, mid, left, depth + 1) + adaptive(a, dx, dy, mid, t1, right, depth + 1);
  }

  const ElementsField& field_;
  double tolerance_;
};

// The ring clipped to the half-plane (p - origin) . normal >= 0 (Sutherland and
// Hodgman, 1974); the area of a simple ring clipped by a convex window is right.
std::vector<Point> clipped(const std::vector<Point>& ring, Point origin, Point normal) {
  std::vector<Point> out;
  const auto side = [&](const Point& p) {
    return (p.first - origin.first) * normal.first + (p.second - origin.second) * normal.second;
  };
  for (size_t i = 0; i < ring.size(); ++i) {
    const Point& a = ring[i];
    const Point& b = ring[(i + 1) % ring.size()];
    const double sa = side(a), sb = side(b);
    if (sa >= 0.0) out.push_back(a);
    if ((sa >= 0.0) != (sb >= 0.0)) {
      const double t = sa / (sa - sb);
      out.push_back({a.first + t * (b.first - a.first), a.second + t * (b.second - a.second)});
    }
  }
  return out;
}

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
  for (const auto& [origin, normal] : w.halfPlanes) ring = clipped(ring, origin, normal);
  return ring;
}

// The length of the segment from a to b within the window.
double lengthWithin(Point a, Point b, const Window& w) {
  double t0 = 0.0, t1 = 1.0;
  const double dx = b.first - a.first, dy = b.second - a.second;
  for (const auto& [origin, normal] : w.halfPlanes) {
    const double s0 = (a.first - origin.first) * normal.first + (a.second - origin.second) * normal.second;
    const double ds = dx * normal.first + dy * normal.second;
    if (ds == 0.0) {
      if (s0 < 0.0) return 0.0;
      continue;
    }
    const double t = -s0 / ds;
    if (ds > 0.0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
  }
  return t1 > t0 ? (t1 - t0) * std::hypot(dx, dy) : 0.0;
}

}  // namespace

PlanWaterBudget planWaterBudget(const ElementsField& field) {
  PlanWaterBudget budget;
  const PlanModel& model = field.model();
  const Domain& d = field.domain();
  const Window window = windowOf(d, model.boundaries());
  const std::vector<Point> rectangle{{d.xMin, d.zMin}, {d.xMax, d.zMin}, {d.xMax, d.zMax}, {d.xMin, d.zMax}};
  const std::vector<Point> outline = clippedToWindow(rectangle, window);

  const auto& wells = field.planWells();
  const auto& wellElements = field.wellElements();
  for (const auto& element : model.elements()) {
    const std::string kind = element->kindName();
    PlanWaterTerm term{kind, element->name(), element->sourceIndex(), -1, 0.0};
    if (kind == "uniformFlow" || kind == "constant") continue;
    if (kind == "well" || kind == "headWell") {
      size_t w = 0;
      while (w < wellElements.size() && model.elements()[static_cast<size_t>(wellElements[w])].get() != element.get()) ++w;
      const PlanWell& well = wells[w];
      const bool inside = d.contains(well.x, well.y) && model.inside(well.x, well.y);
      term.discharge = inside ? element->discharge() : 0.0;
      budget.wells += term.discharge;
    } else if (kind == "uniformRecharge") {
      term.discharge = element->discharge();  // already over the plan within the boundaries
      budget.recharge += term.discharge;
    } else if (kind == "river" || kind == "drain" || kind == "lineSink") {
      const LineElement& line = field.definition().elements.lines[static_cast<size_t>(element->sourceIndex())];
      for (int k = 0; k < element->strengthCount(); ++k) {
        const ElementVertex& a = line.vertices[static_cast<size_t>(k)];
        const ElementVertex& b = line.vertices[static_cast<size_t>(k) + 1];
        const double within = lengthWithin({a.x, a.y}, {b.x, b.y}, window);
        const double part = element->strength(k) * within;
        budget.segments.push_back({kind, element->name(), element->sourceIndex(), k, part});
        term.discharge += part;
      }
      budget.lines += term.discharge;
    } else if (kind == "recharge") {
      const AreaElement& area = field.definition().elements.areas[static_cast<size_t>(element->sourceIndex())];
      std::vector<Point> ring;
      if (area.radius > 0.0f) {
        constexpr int kSides = 4096;
        for (int i = 0; i < kSides; ++i)
          ring.push_back({area.vertices[0].x + area.radius * std::cos(2 * kPi * i / kSides),
                          area.vertices[0].y + area.radius * std::sin(2 * kPi * i / kSides)});
      } else {
        for (const ElementVertex& v : area.vertices) ring.push_back({v.x, v.y});
      }
      const double whole = std::fabs(ringArea(ring));
      const double within = std::fabs(ringArea(clippedToWindow(ring, window)));
      // A circle wholly within keeps its exact area.
      term.discharge = within >= whole * (1.0 - 1e-12) ? element->discharge() : element->discharge() * within / whole;
      budget.recharge += term.discharge;
    } else {
      term.discharge = element->discharge();  // walls and inhomogeneities take none
    }
    budget.elements.push_back(term);
  }

  // The outline's edges, counter-clockwise (so the right of each is outward),
  // each named by the half-plane it lies on.
  double scale = std::fabs(budget.wells) + std::fabs(budget.lines) + std::fabs(budget.recharge);
  for (const auto& s : budget.segments) scale = std::max(scale, std::fabs(s.discharge));
  const EdgeIntegral integral(field, 1e-10 * std::max(scale, 1e-12));
  const bool counterClockwise = ringArea(outline) > 0.0;
  for (size_t i = 0; i < outline.size(); ++i) {
    Point a = outline[i], b = outline[(i + 1) % outline.size()];
    if (!counterClockwise) std::swap(a, b);
    if (a == b) continue;
    std::string name = "edge";
    const Point mid{0.5 * (a.first + b.first), 0.5 * (a.second + b.second)};
    for (size_t h = 0; h < window.halfPlanes.size(); ++h) {
      const auto& [origin, normal] = window.halfPlanes[h];
      const double s = (mid.first - origin.first) * normal.first + (mid.second - origin.second) * normal.second;
      if (std::fabs(s) <= 1e-9 * d.scale()) name = window.names[h];
    }
    // A no-flow boundary passes nothing; integrate it all the same (images make it exact).
    const double out = integral(a, b);
    budget.edges.push_back({name.rfind("boundary", 0) == 0 ? "boundary" : "edge", name, -1, -1, out});
    budget.outflow += out;
  }
  budget.imbalance = budget.wells + budget.lines + budget.recharge + budget.outflow;
  for (const auto& t : budget.elements) budget.largest = std::max(budget.largest, std::fabs(t.discharge));
  for (const auto& t : budget.edges) budget.largest = std::max(budget.largest, std::fabs(t.discharge));
  return budget;
}

double elementLineDischarge(const ElementsField& field, const FluxLine& line) {
  const PlanModel& model = field.model();
  double scale = 1e-12;
  for (const auto& element : model.elements()) scale = std::max(scale, std::fabs(element->discharge()));
  return EdgeIntegral(field, 1e-10 * scale)({line.x1, line.y1}, {line.x2, line.y2});
}

}  // namespace quorlan::analysis
