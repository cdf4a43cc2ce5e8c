// Areas of recharge (m/day, positive into the aquifer), laplacian Phi = -N inside
// (Strack, 1989). The strength is N; the area takes -N A out of the aquifer.
//
// Circle of radius R about c, r = |z - c|:
//   inside  Phi = -N (r² - R²) / 4 - N R² ln(R) / 2,   Q = N (z - c) / 2;
//   outside Phi = -N R² ln(r) / 2,                      Q = N R² (z - c) / (2 r²).
// Polygon P: Phi = -N / (2 pi) integral over P of ln|z - zeta| dA, turned into
// a sum over its edges by the divergence theorem (F = (zeta - z)(ln r / 2 - 1/4)
// has divergence ln r):
//   integral = sum_e d_e (I_e / 2 - L_e / 4),
//   grad_z integral = -sum_e n_e I_e,
// with n_e the edge's outward normal, d_e = (a_e - z) . n_e and
// I_e = integral along the edge of ln|zeta - z| ds, in closed form.
// Distributed sinks have no stream function: they add nothing to Psi.
//
// The uniform recharge over the whole model, about its centre c:
// Phi = -N |z - c|² / 4. With a straight boundary it is met exactly instead:
// Phi = -N d² / 2, d the distance from the line (zero on it, and no flow across
// it), or, with two no-flow lines, -N (d1² + d2²) / 4; with one head line of two,
// -N d² / 2 from the head line.
#include <algorithm>
#include <cmath>
#include <limits>

#include "kinds/wells/solvers/plan_element_registry.h"
#include "model/plane_geometry.h"

namespace quorlan {

namespace {

// integral from u0 to u1 of ln sqrt(u² + d²) du.
double edgeLogIntegral(double u0, double u1, double d) {
  const auto primitive = [d](double u) {
    const double squared = u * u + d * d;
    double value = -u;
    if (squared > 0.0) value += 0.5 * u * std::log(squared);
    if (d != 0.0) value += d * std::atan(u / d);
    return value;
  };
  return primitive(u1) - primitive(u0);
}

class AreaSink : public PlanElement {
 public:
  AreaSink(std::string label, std::string name, int index, double rate)
      : PlanElement(std::move(label), std::move(name), index) {
    addStrength(rate, false);
  }
  const char* kindName() const override { return "recharge"; }
  double unitDischarge(int) const override { return -area(); }
  virtual double area() const = 0;
  virtual bool contains(double x, double y) const = 0;
  virtual double edgeDistance(double x, double y) const = 0;

  // Forward, water ends where the area takes it out (N < 0); backward, where it
  // came in (N > 0).
  bool takes(bool forward) const { return forward ? strength(0) < 0.0 : strength(0) > 0.0; }
  double endDistance(double x, double y, bool forward) const override {
    if (!takes(forward)) return PlanElement::endDistance(x, y, forward);
    return contains(x, y) ? 0.0 : edgeDistance(x, y);
  }
  std::optional<PathEnd> pathEnd(double x, double y, double radius, bool forward) const override {
    if (!takes(forward) || endDistance(x, y, forward) > radius) return std::nullopt;
    return PathEnd{PathEndKind::areaSink, 0, x, y};
  }
};

class CircularAreaSink : public AreaSink {
 public:
  CircularAreaSink(std::string label, const AreaElement& a, int index)
      : AreaSink(std::move(label), a.name, index, a.rate), x_(a.vertices[0].x), y_(a.vertices[0].y),
        radius_(a.radius) {}
  double area() const override { return kPi * radius_ * radius_; }
  bool contains(double x, double y) const override { return std::hypot(x - x_, y - y_) <= radius_; }
  double edgeDistance(double x, double y) const override { return std::fabs(std::hypot(x - x_, y - y_) - radius_); }
  void addUnitFields(double x, double y, std::span<PlanField> out) const override {
    const double dx = x - x_, dy = y - y_;
    const double squared = dx * dx + dy * dy;
    const double r2 = radius_ * radius_;
    if (squared <= r2) {
      out[0].phi += -(squared - r2) / 4.0 - r2 * std::log(radius_) / 2.0;
      out[0].qx += dx / 2.0;
      out[0].qy += dy / 2.0;
    } else {
      out[0].phi += -r2 * std::log(squared) / 4.0;
      out[0].qx += r2 * dx / (2.0 * squared);
      out[0].qy += r2 * dy / (2.0 * squared);
    }
  }

 private:
  double x_, y_, radius_;
};

class PolygonAreaSink : public AreaSink {
 public:
  PolygonAreaSink(std::string label, const AreaElement& a, int index)
      : AreaSink(std::move(label), a.name, index, a.rate) {
    for (const ElementVertex& v : a.vertices) {
      xs_.push_back(v.x);
      ys_.push_back(v.y);
    }
    double twice = 0.0;
    const size_t n = xs_.size();
    for (size_t i = 0; i < n; ++i) twice += xs_[i] * ys_[(i + 1) % n] - xs_[(i + 1) % n] * ys_[i];
    area_ = std::fabs(twice) / 2.0;
    counterClockwise_ = twice > 0.0;
  }
  double area() const override { return area_; }
  bool contains(double x, double y) const override {
    bool in = false;
    const size_t n = xs_.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++)
      if ((ys_[i] > y) != (ys_[j] > y) && x < (xs_[j] - xs_[i]) * (y - ys_[i]) / (ys_[j] - ys_[i]) + xs_[i]) in = !in;
    return in;
  }
  double edgeDistance(double x, double y) const override {
    double nearest = std::numeric_limits<double>::infinity();
    const size_t n = xs_.size();
    for (size_t i = 0; i < n; ++i) {
      const double ax = xs_[i], ay = ys_[i], bx = xs_[(i + 1) % n], by = ys_[(i + 1) % n];
      const double ex = bx - ax, ey = by - ay;
      const double t = std::clamp(((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey), 0.0, 1.0);
      nearest = std::min(nearest, std::hypot(x - ax - t * ex, y - ay - t * ey));
    }
    return nearest;
  }
  void addUnitFields(double x, double y, std::span<PlanField> out) const override {
    double integral = 0.0, gx = 0.0, gy = 0.0;
    const size_t n = xs_.size();
    for (size_t i = 0; i < n; ++i) {
      const double ax = xs_[i], ay = ys_[i], bx = xs_[(i + 1) % n], by = ys_[(i + 1) % n];
      const double length = std::hypot(bx - ax, by - ay);
      const double tx = (bx - ax) / length, ty = (by - ay) / length;
      const double nx = counterClockwise_ ? ty : -ty;  // outward: right of a counter-clockwise edge
      const double ny = counterClockwise_ ? -tx : tx;
      const double u0 = (ax - x) * tx + (ay - y) * ty;
      const double d = (ax - x) * nx + (ay - y) * ny;
      const double logIntegral = edgeLogIntegral(u0, u0 + length, d);
      integral += d * (0.5 * logIntegral - 0.25 * length);
      gx -= nx * logIntegral;
      gy -= ny * logIntegral;
    }
    out[0].phi -= integral / (2.0 * kPi);
    out[0].qx += gx / (2.0 * kPi);  // Q = -grad Phi = grad(integral) / (2 pi)
    out[0].qy += gy / (2.0 * kPi);
  }

 private:
  std::vector<double> xs_, ys_;
  double area_ = 0.0;
  bool counterClockwise_ = true;
};

// Whether two segments cross (touching at shared end points does not count).
bool segmentsCross(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
  const auto side = [](double px, double py, double qx, double qy, double rx, double ry) {
    const double s = (qx - px) * (ry - py) - (qy - py) * (rx - px);
    return (s > 0.0) - (s < 0.0);
  };
  return side(ax, ay, bx, by, cx, cy) * side(ax, ay, bx, by, dx, dy) < 0 &&
         side(cx, cy, dx, dy, ax, ay) * side(cx, cy, dx, dy, bx, by) < 0;
}

class UniformRecharge : public PlanElement {
 public:
  UniformRecharge(double rate, double cx, double cy, std::vector<BoundaryImages::Line> lines, double planArea)
      : PlanElement("the uniform recharge", "", -1), cx_(cx), cy_(cy), lines_(std::move(lines)),
        planArea_(planArea) {
    addStrength(rate, false);
  }
  const char* kindName() const override { return "uniformRecharge"; }
  bool mirrored() const override { return false; }
  double unitDischarge(int) const override { return -planArea_; }
  void addUnitFields(double x, double y, std::span<PlanField> out) const override {
    if (lines_.empty()) {
      const double dx = x - cx_, dy = y - cy_;
      out[0].phi -= (dx * dx + dy * dy) / 4.0;
      out[0].qx += dx / 2.0;
      out[0].qy += dy / 2.0;
      return;
    }
    // Each line's share: 1/2 for one line or one head line, 1/4 for each of two no-flow lines.
    const double share = lines_.size() == 1 ? 0.5 : 0.25;
    for (const BoundaryImages::Line& line : lines_) {
      const double d = (x - line.x) * line.nx + (y - line.y) * line.ny;
      out[0].phi -= share * d * d;
      out[0].qx += 2.0 * share * d * line.nx;
      out[0].qy += 2.0 * share * d * line.ny;
    }
  }

 private:
  double cx_, cy_;
  std::vector<BoundaryImages::Line> lines_;
  double planArea_;
};

// The plan rectangle's area on the aquifer's side of the boundaries (clipped by
// each half-plane in turn).
double planAreaWithin(const ProblemDefinition& p, const BoundaryImages& boundaries) {
  std::vector<std::pair<double, double>> ring{{p.wellDomainXMin, p.wellDomainYMin},
                                              {p.wellDomainXMax, p.wellDomainYMin},
                                              {p.wellDomainXMax, p.wellDomainYMax},
                                              {p.wellDomainXMin, p.wellDomainYMax}};
  for (const BoundaryImages::Line& line : boundaries.lines) {
    std::vector<std::pair<double, double>> clipped;
    const auto side = [&line](const std::pair<double, double>& q) {
      return (q.first - line.x) * line.nx + (q.second - line.y) * line.ny;
    };
    for (size_t i = 0; i < ring.size(); ++i) {
      const auto& a = ring[i];
      const auto& b = ring[(i + 1) % ring.size()];
      const double sa = side(a), sb = side(b);
      if (sa >= 0.0) clipped.push_back(a);
      if ((sa >= 0.0) != (sb >= 0.0)) {
        const double t = sa / (sa - sb);
        clipped.push_back({a.first + t * (b.first - a.first), a.second + t * (b.second - a.second)});
      }
    }
    ring = std::move(clipped);
  }
  double twice = 0.0;
  for (size_t i = 0; i < ring.size(); ++i) {
    const auto& a = ring[i];
    const auto& b = ring[(i + 1) % ring.size()];
    twice += a.first * b.second - b.first * a.second;
  }
  return std::fabs(twice) / 2.0;
}

}  // namespace

std::optional<std::string> buildAreaSinks(const PlanBuildContext& context, PlanElementList& out) {
  const std::vector<AreaElement>& areas = context.problem.elements.areas;
  for (size_t i = 0; i < areas.size(); ++i) {
    const AreaElement& a = areas[i];
    if (a.kind != AreaElementKind::recharge) continue;
    const std::string label = elementLabel("recharge area", static_cast<int>(i), a.name);
    for (const ElementVertex& v : a.vertices)
      if (!std::isfinite(v.x) || !std::isfinite(v.y)) return label + ": its vertices must be finite numbers.";
    if (!std::isfinite(a.rate) || !std::isfinite(a.radius)) return label + ": its rate and radius must be finite numbers.";
    if (a.radius > 0.0f) {
      if (a.vertices.size() != 1) return label + ": a circle has one centre.";
      out.push_back(std::make_unique<CircularAreaSink>(label, a, static_cast<int>(i)));
      continue;
    }
    if (a.radius < 0.0f) return label + ": its radius must not be negative.";
    if (a.vertices.size() < 3) return label + ": a polygon needs at least three vertices.";
    const size_t n = a.vertices.size();
    for (size_t e = 0; e < n; ++e)
      for (size_t f = e + 1; f < n; ++f) {
        const ElementVertex &p = a.vertices[e], &q = a.vertices[(e + 1) % n];
        const ElementVertex &r = a.vertices[f], &s = a.vertices[(f + 1) % n];
        if (segmentsCross(p.x, p.y, q.x, q.y, r.x, r.y, s.x, s.y))
          return label + ": its edges " + std::to_string(e + 1) + " and " + std::to_string(f + 1) +
                 " cross; a polygon must not cross itself.";
      }
    auto sink = std::make_unique<PolygonAreaSink>(label, a, static_cast<int>(i));
    if (!(sink->area() > 0.0)) return label + ": its polygon has no area.";
    for (size_t e = 0; e < n; ++e)
      if (a.vertices[e].x == a.vertices[(e + 1) % n].x && a.vertices[e].y == a.vertices[(e + 1) % n].y)
        return label + ": vertices " + std::to_string(e + 1) + " and " + std::to_string((e + 1) % n + 1) +
               " coincide; every edge needs a length.";
    out.push_back(std::move(sink));
  }
  return std::nullopt;
}

std::optional<std::string> buildUniformRecharge(const PlanBuildContext& context, PlanElementList& out) {
  const PlanElements& e = context.problem.elements;
  if (e.uniformRecharge == 0.0f) return std::nullopt;
  for (const float v : {e.uniformRecharge, e.rechargeCentreX, e.rechargeCentreY})
    if (!std::isfinite(v)) return std::string("the uniform recharge: its rate and centre must be finite numbers.");
  std::vector<BoundaryImages::Line> lines = context.boundaries.lines;
  if (lines.size() == 2) {
    if (lines[0].head && lines[1].head)
      return std::string(
          "the uniform recharge: it cannot be met by two constant-head boundaries; use one of them, or make one "
          "no-flow.");
    if (lines[0].head) lines = {lines[0]};
    else if (lines[1].head) lines = {lines[1]};
  }
  out.push_back(std::make_unique<UniformRecharge>(e.uniformRecharge, e.rechargeCentreX, e.rechargeCentreY,
                                                  std::move(lines),
                                                  planAreaWithin(context.problem, context.boundaries)));
  return std::nullopt;
}

}  // namespace quorlan
