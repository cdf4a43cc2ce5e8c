// Wells as point sinks (Strack, 1989): Omega = Q / (2 pi) ln(z - z_w), Q the water
// taken out (m³/day). A well of given rate has its rate; a well of given head at
// its radius r_w has its rate solved so that Phi(z_w + r_w) = Phi(h_w).
#include <algorithm>
#include <cmath>
#include <complex>

#include "kinds/wells/solvers/plan_element_registry.h"
#include "model/plane_geometry.h"

namespace quorlan {

namespace {

using Complex = std::complex<double>;

constexpr double kSmallestRateWellSquared = 0.001;  // m², as the wells' grid holds it

class PointSink : public PlanElement {
 public:
  PointSink(std::string label, std::string name, int index, double x, double y, double radius)
      : PlanElement(std::move(label), std::move(name), index), x_(x), y_(y), radius_(radius) {}

  void addUnitFields(double x, double y, std::span<PlanField> out) const override {
    const double dx = x - x_;
    const double dy = y - y_;
    const double squared = std::max(dx * dx + dy * dy, radius_ * radius_);
    PlanField& f = out[0];
    f.phi += std::log(squared) / (4.0 * kPi);
    f.psi += std::atan2(dy, dx) / (2.0 * kPi);
    f.qx -= dx / (2.0 * kPi * squared);
    f.qy -= dy / (2.0 * kPi * squared);
  }
  void addField(double x, double y, PlanField& out) const override {
    PlanField unit;
    addUnitFields(x, y, std::span<PlanField>(&unit, 1));
    out.add(unit, strength(0));
  }
  double unitDischarge(int) const override { return 1.0; }

  // About a box's centre c, with D = c - z_w and t = z - c:
  //   ln(z - z_w) = ln D + sum_n>=1 (-1)^(n+1) (t / D)^n / n.
  // Psi is atan2's branch, cut along y = y_w left of the well: a box the cut
  // crosses (or that comes within the reach) sums the well directly.
  bool expands() const override { return true; }
  bool seriesGivesPsi() const override { return true; }
  void addLocalExpansion(Complex centre, double radius, std::span<Complex> c,
                         std::vector<int>& nearParts) const override {
    const double sigma = strength(0);
    if (sigma == 0.0) return;
    const Complex d = centre - Complex(x_, y_);
    const bool cut = std::fabs(d.imag()) <= radius && d.real() <= radius;
    if (cut || !(std::abs(d) >= kLocalExpansionReach * radius + radius_)) {  // and clear of its own radius
      nearParts.push_back(0);
      return;
    }
    const double scale = sigma / (2.0 * kPi);
    c[0] += scale * Complex(0.5 * std::log(std::norm(d)), std::atan2(d.imag(), d.real()));
    const Complex inverse = 1.0 / d;
    Complex power = inverse;
    for (size_t n = 1; n < c.size(); ++n) {
      c[n] += (n % 2 == 1 ? scale : -scale) / static_cast<double>(n) * power;
      power *= inverse;
    }
  }
  void addNearField(double x, double y, std::span<const int> nearParts, PlanField& out) const override {
    if (!nearParts.empty()) addField(x, y, out);
  }

  // A pumping well takes what reaches it forward, an injecting one backward.
  bool takes(bool forward) const { return forward ? strength(0) > 0.0 : strength(0) < 0.0; }
  double endDistance(double x, double y, bool forward) const override {
    return takes(forward) ? std::hypot(x - x_, y - y_) : PlanElement::endDistance(x, y, forward);
  }
  std::optional<PathEnd> pathEnd(double x, double y, double radius, bool forward) const override {
    if (!takes(forward) || std::hypot(x - x_, y - y_) > radius) return std::nullopt;
    return PathEnd{PathEndKind::well, 0, x_, y_};
  }

 protected:
  double x_;
  double y_;
  double radius_;
};

class RateWell : public PointSink {
 public:
  RateWell(std::string label, std::string name, int index, const Well& well)
      : PointSink(std::move(label), std::move(name), index, well.x, well.y, std::sqrt(kSmallestRateWellSquared)) {
    addStrength(-static_cast<double>(well.rate), false);  // the wells table injects with a positive rate
  }
  const char* kindName() const override { return "well"; }
};

class HeadWellElement : public PointSink {
 public:
  HeadWellElement(std::string label, int index, const HeadWell& well)
      : PointSink(std::move(label), well.name, index, well.x, well.y, well.radius), head_(well.head) {
    addStrength(0.0, true);
  }
  const char* kindName() const override { return "headWell"; }
  void appendConditions(const PlanModel& model, std::vector<ControlCondition>& out) const override {
    ControlCondition c;
    c.terms.push_back({x_ + radius_, y_, 1.0, 0.0, 0.0});
    c.rhs = model.aquiferAt(x_, y_).potential(head_);
    out.push_back(std::move(c));
  }

 private:
  double head_;
};

}  // namespace

std::optional<std::string> buildRateWells(const PlanBuildContext& context, PlanElementList& out) {
  const ProblemDefinition& p = context.problem;
  for (int w = 0; w < p.wellCount(); ++w) {
    const std::string name = static_cast<size_t>(w) < p.elements.wellNames.size() ? p.elements.wellNames[w] : "";
    out.push_back(std::make_unique<RateWell>(elementLabel("well", w, name), name, w, p.wells[w]));
  }
  return std::nullopt;
}

std::optional<std::string> buildHeadWells(const PlanBuildContext& context, PlanElementList& out) {
  const std::vector<HeadWell>& wells = context.problem.elements.headWells;
  for (size_t w = 0; w < wells.size(); ++w) {
    const std::string label = elementLabel("head well", static_cast<int>(w), wells[w].name);
    for (const float v : {wells[w].x, wells[w].y, wells[w].radius, wells[w].head})
      if (!std::isfinite(v)) return label + ": its position, radius and head must be finite numbers.";
    if (!(wells[w].radius > 0.0f)) return label + ": its radius must be above 0.";
    out.push_back(std::make_unique<HeadWellElement>(label, static_cast<int>(w), wells[w]));
  }
  return std::nullopt;
}

}  // namespace quorlan
