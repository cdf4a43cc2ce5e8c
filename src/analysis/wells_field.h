// The flow field of the wells problem in plan: the uniform flow and one source or
// sink per well (Strack, 1989),
//   q = U (cos a, sin a) + sum_w Q_w / (2 pi b r_w^2) (x - x_w, y - y_w),
// the negative gradient of the solution's discharge potential Phi, with the
// solution's own angle factors and its 2 pi. A positive Q_w injects. With the
// complex velocity w(z) = q_x - i q_y = U e^(-ia) + sum_w c_w / (z - z_w),
// c_w = Q_w / (2 pi b), the stagnation points are the zeros of w.
//
// At a well's centre its own term has no value; it is left out there (its mean
// over any circle around the centre is 0).
#pragma once

#include <complex>
#include <vector>

#include "analysis/flow_field.h"

namespace quorlan::analysis {

class WellsField : public FlowField {
 public:
  explicit WellsField(const ProblemDefinition& problem);

  Vector2 flux(double x, double y) const override { return wellsFlux(x, y); }
  // The same, called without the virtual dispatch (a pathline's every stage).
  Vector2 wellsFlux(double x, double y) const {
    Vector2 q = uniform_;
    for (const PlanWell& well : wells_) {
      const double dx = x - well.x;
      const double dy = y - well.y;
      const double squared = dx * dx + dy * dy;
      if (squared == 0.0) continue;
      const double factor = well.strength / squared;
      q.x += factor * dx;
      q.z += factor * dy;
    }
    return q;
  }
  FluxJacobian fluxJacobian(double x, double y) const override;

  // The solution's discharge potential and stream function, in double.
  double potential(double x, double y) const;
  double streamFunction(double x, double y) const;

  std::complex<double> complexVelocity(std::complex<double> z) const;
  std::complex<double> complexVelocityDerivative(std::complex<double> z) const;

  const std::vector<PlanWell>& wells() const { return wells_; }
  double thickness() const { return thickness_; }
  std::span<const PlanWell> planWells() const override { return wells_; }
  double aquiferThickness() const override { return thickness_; }
  const WellsField* wellsPlan() const override { return this; }
  // The uniform flow's Darcy flux U (cos a, sin a).
  Vector2 uniformFlux() const { return uniform_; }
  Vector2 regionalFlux() const override { return uniform_; }

 private:
  std::vector<PlanWell> wells_;
  Vector2 uniform_;
  double thickness_;
};

}  // namespace quorlan::analysis
