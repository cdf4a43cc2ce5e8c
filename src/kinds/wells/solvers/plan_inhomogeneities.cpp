// Inhomogeneities: circles and polygons with their own conductivity (and thickness
// or base, and porosity), each edge a closed string of line doublets (Strack, 1989;
// Jankovic and Barnes, 1999). The jump of Phi across the edge is solved so that the
// head is the same on its two sides at the control points: h_in(Phi_in) =
// h_out(Phi_out), each side's head from its own aquifer (plan_aquifer.h). The normal
// discharge is continuous across a doublet by itself. Where a head depends on Phi
// nonlinearly (an unconfined side), the condition is the tangent at the present
// solution, revised until it settles.
#include <algorithm>
#include <cmath>

#include "kinds/wells/solvers/area_checks.h"
#include "kinds/wells/solvers/plan_doublet_strings.h"
#include "kinds/wells/solvers/plan_element_registry.h"
#include "kinds/wells/solvers/plan_model.h"

namespace quorlan {

namespace {

// The order of each edge piece's strength: a circle of kInhomogeneityCircleSides
// meets the closed form inside to well under a per cent with it
// (tests/solvers/line_doublet_test.cpp).
constexpr int kEdgeOrder = 2;
// A linearised condition is settled when its factors move less than this.
constexpr double kSettled = 1e-9;

// The same head on both sides is Phi_in = g(Phi_out), g = Phi_in(h_out(Phi_out)): its
// tangent at the present Phi_out, Phi_in = slope * Phi_out + offset, with slope
// T_in / T_out at that head (each side's transmissivity). Exact when both sides are
// confined above their tops, or both unconfined over one base (then g is linear);
// else the tangent at the present solution, revised until it settles (Newton's
// method). A dry outside takes the thin film's slope K_in / K_out.
struct Tangent {
  double slope = 1.0;
  double offset = 0.0;
};

Tangent tangentAt(const PlanAquiferModel& inside, const PlanAquiferModel& outside, double phiOut) {
  const double h = outside.head(phiOut);
  const double tOut = outside.transmissivity(h);
  const double tIn = inside.transmissivity(h);
  const double slope = tOut > 0.0 && tIn > 0.0 ? tIn / tOut : inside.conductivity() / outside.conductivity();
  return {slope, inside.potential(h) - slope * phiOut};
}

class Inhomogeneity : public DoubletStringElement {
 public:
  Inhomogeneity(std::string label, std::string name, int index, DoubletString string, std::vector<Complex> outline,
                LocalAquifer inside)
      : DoubletStringElement(std::move(label), std::move(name), index, std::move(string)),
        outline_(std::move(outline)),
        insideLeft_(signedArea(outline_) > 0.0),
        inside_(inside) {}

  const char* kindName() const override { return "inhomogeneity"; }

  const LocalAquifer* localAquifer(double x, double y) const override {
    return insidePolygon(outline_, Complex(x, y)) ? &inside_ : nullptr;
  }

  void appendConditions(const PlanModel& model, std::vector<ControlCondition>& out) const override {
    std::vector<DoubletCondition> points = inhomogeneityConditions(string(), insideLeft_, 1.0, 1.0, 0.0);
    tangents_ = currentTangents(model, points);
    for (size_t i = 0; i < points.size(); ++i) {
      // Phi_in - slope * Phi_out = offset.
      setHeadContinuity(points[i], insideLeft_, 1.0, tangents_[i].slope, tangents_[i].offset);
      out.push_back(modelCondition(points[i]));
    }
  }

  bool revise(const PlanModel& model) override {
    DoubletStringElement::revise(model);
    const std::vector<DoubletCondition> points = inhomogeneityConditions(string(), insideLeft_, 1.0, 1.0, 0.0);
    const auto now = currentTangents(model, points);
    for (size_t i = 0; i < now.size(); ++i)
      if (std::abs(now[i].slope - tangents_[i].slope) > kSettled * std::abs(tangents_[i].slope) ||
          std::abs(now[i].offset - tangents_[i].offset) > kSettled * (1.0 + std::abs(tangents_[i].offset)))
        return true;
    return false;
  }

 private:
  // Each control point's tangent at the present solution.
  std::vector<Tangent> currentTangents(const PlanModel& model, const std::vector<DoubletCondition>& points) const {
    std::vector<Tangent> tangents;
    const double side = insideLeft_ ? 0.5 : -0.5;
    for (const DoubletCondition& c : points) {
      const double mean = model.field(c.point.real(), c.point.imag()).phi;
      const double jump = jumpAt(c.segment, c.x);
      tangents.push_back(tangentAt(inside_.aquifer, model.aquifer(), mean - side * jump));
    }
    return tangents;
  }

  std::vector<Complex> outline_;
  bool insideLeft_;
  LocalAquifer inside_;
  mutable std::vector<Tangent> tangents_;  // those the last conditions used
};

}  // namespace

std::optional<std::string> buildInhomogeneities(const PlanBuildContext& context, PlanElementList& out) {
  const PlanElements& elements = context.problem.elements;
  if (const auto refusal = inhomogeneityRefusal(elements)) return "The " + *refusal + ".";
  const PlanAquiferModel& aquifer = context.aquifer;
  for (size_t i = 0; i < elements.areas.size(); ++i) {
    const AreaElement& area = elements.areas[i];
    if (area.kind != AreaElementKind::inhomogeneity) continue;
    const std::string label = elementLabel("inhomogeneity", static_cast<int>(i), area.name);
    std::vector<Complex> outline;
    if (area.radius > 0.0f) {
      if (!std::isfinite(area.radius) || area.vertices.empty() || !std::isfinite(area.vertices[0].x) ||
          !std::isfinite(area.vertices[0].y))
        return label + ": its centre and radius must be finite numbers.";
      outline = solvedAreaOutline(area);
    } else if (auto fault = checkedVertices(label, area.vertices, 3, outline)) {
      return fault;
    }
    if (outline.size() > 1 && outline.front() == outline.back()) outline.pop_back();  // a closed ring
    if (!(std::isfinite(area.conductivity) && area.conductivity > 0.0f))
      return label + ": its conductivity must be a finite number of m/day above 0.";
    for (const float v : {area.thickness, area.base, area.porosity})
      if (!std::isfinite(v)) return label + ": its thickness, base and porosity must be finite numbers.";
    if (area.thickness < 0.0f) return label + ": its thickness must not be negative.";
    if (area.porosity < 0.0f || area.porosity >= 1.0f) return label + ": its porosity must be from 0 up to below 1.";
    // Confined: its own thickness over the aquifer's base; unconfined: its own base.
    // A thickness or base of 0 keeps the aquifer's, as the porosity does.
    const double thickness = area.thickness > 0.0f ? area.thickness : aquifer.thickness();
    const double base = !aquifer.confined() && area.base != 0.0f ? area.base : aquifer.base();
    LocalAquifer inside{PlanAquiferModel(aquifer.confined() ? AquiferType::confined : AquiferType::unconfined,
                                         area.conductivity, base, thickness),
                        area.porosity > 0.0f ? area.porosity : context.problem.porosity};
    DoubletString edge = doubletString(outline, true, kEdgeOrder);
    out.push_back(std::make_unique<Inhomogeneity>(label, area.name, static_cast<int>(i), std::move(edge),
                                                  std::move(outline), inside));
  }
  return std::nullopt;
}

}  // namespace quorlan
