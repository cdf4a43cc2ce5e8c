// The uniform flow and the potential's constant.
//
// Uniform flow (Strack, 1989): Omega = -Q0 e^(-i a) (z - z0), Q0 = U b, the
// problem's Darcy velocity U times the aquifer's thickness, at the angle a of the
// wells problem. A straight boundary lets through only what it can: a no-flow line
// none of the flow across it, a constant-head line none of the flow along it (so
// the flow is exact with the boundaries, not mirrored); z0 lies on a head line,
// where Phi is then the line's own.
//
// The constant C of Phi: solved from the reference point's head, or the potential
// of a constant-head boundary.
#include <cmath>

#include "kinds/wells/solvers/plan_element_registry.h"
#include "kinds/wells/solvers/wells_terms.h"

namespace quorlan {

namespace {

class UniformFlow : public PlanElement {
 public:
  UniformFlow(double qx, double qy, double x0, double y0)
      : PlanElement("the uniform flow", "", -1), qx_(qx), qy_(qy), x0_(x0), y0_(y0) {
    addStrength(1.0, false);
  }
  const char* kindName() const override { return "uniformFlow"; }
  bool mirrored() const override { return false; }
  void addUnitFields(double x, double y, std::span<PlanField> out) const override {
    const double dx = x - x0_;
    const double dy = y - y0_;
    out[0].phi -= qx_ * dx + qy_ * dy;
    out[0].psi += qy_ * dx - qx_ * dy;
    out[0].qx += qx_;
    out[0].qy += qy_;
  }
  double unitDischarge(int) const override { return 0.0; }

 private:
  double qx_, qy_, x0_, y0_;
};

class PotentialConstant : public PlanElement {
 public:
  // Solved from a reference point, or given.
  PotentialConstant(const ReferencePoint& reference)
      : PlanElement("the reference point", "", -1), x_(reference.x), y_(reference.y), head_(reference.head) {
    addStrength(0.0, true);
  }
  explicit PotentialConstant(double given) : PlanElement("the boundary's head", "", -1) {
    addStrength(given, false);
  }
  const char* kindName() const override { return "constant"; }
  bool mirrored() const override { return false; }
  void addUnitFields(double, double, std::span<PlanField> out) const override { out[0].phi += 1.0; }
  void addField(double, double, PlanField& out) const override { out.phi += strength(0); }
  void appendConditions(const PlanModel& model, std::vector<ControlCondition>& out) const override {
    if (!unknown(0)) return;
    ControlCondition c;
    c.terms.push_back({x_, y_, 1.0, 0.0, 0.0});
    c.rhs = model.aquiferAt(x_, y_).potential(head_);
    out.push_back(std::move(c));
  }
  double unitDischarge(int) const override { return 0.0; }

 private:
  double x_ = 0.0, y_ = 0.0, head_ = 0.0;
};

}  // namespace

std::optional<std::string> buildUniformFlow(const PlanBuildContext& context, PlanElementList& out) {
  const ProblemDefinition& p = context.problem;
  const WellsFactors factors = wellsFactors(p);
  const double q0 = static_cast<double>(p.uniformVelocity) * p.aquiferThickness;
  double qx = q0 * factors.cosAlpha;
  double qy = q0 * factors.sinAlpha;
  double x0 = 0.0, y0 = 0.0;
  for (const BoundaryImages::Line& line : context.boundaries.lines) {
    const double across = qx * line.nx + qy * line.ny;
    if (line.head) {
      qx = across * line.nx;
      qy = across * line.ny;
      x0 = line.x;
      y0 = line.y;
    } else {
      qx -= across * line.nx;
      qy -= across * line.ny;
    }
  }
  out.push_back(std::make_unique<UniformFlow>(qx, qy, x0, y0));
  return std::nullopt;
}

std::optional<std::string> buildPotentialConstant(const PlanBuildContext& context, PlanElementList& out) {
  const ReferencePoint& reference = context.problem.elements.reference;
  for (const BoundaryImages::Line& line : context.boundaries.lines)
    if (line.head) {
      out.push_back(std::make_unique<PotentialConstant>(context.aquifer.potential(line.headValue)));
      return std::nullopt;
    }
  for (const float v : {reference.x, reference.y, reference.head})
    if (!std::isfinite(v)) return std::string("the reference point: its position and head must be finite numbers.");
  out.push_back(std::make_unique<PotentialConstant>(reference));
  return std::nullopt;
}

}  // namespace quorlan
