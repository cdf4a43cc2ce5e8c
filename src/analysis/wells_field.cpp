/*
 * Evaluates the uniform flow plus one term per well, as potential, stream function and Jacobian,
 * and as complex velocity with its derivative. The constructor fixes each well's strength, and the
 * evaluations sum over that one list, so their signs must stay consistent with wellsFlux().
 */
#include "analysis/wells_field.h"

#include <cmath>

#include "kinds/wells/solvers/wells_terms.h"

namespace quorlan::analysis {

WellsField::WellsField(const ProblemDefinition& p)
    : FlowField(Domain{p.wellDomainXMin, p.wellDomainXMax, p.wellDomainYMin, p.wellDomainYMax}, p.porosity,
                true),
      thickness_(p.aquiferThickness) {
  const WellsFactors factors = wellsFactors(p);
  const double velocity = p.uniformVelocity;
  uniform_ = {velocity * factors.cosAlpha, velocity * factors.sinAlpha};
  // The stream factor is negated here; the formulas below rely on a positive strength driving the
  // flux away from the well.
  for (int w = 0; w < p.wellCount(); ++w)
    wells_.push_back({p.wells[w].x, p.wells[w].y, p.wells[w].rate, -factors.stream[w]});
}

FluxJacobian WellsField::fluxJacobian(double x, double y) const {
  FluxJacobian j;
  for (const PlanWell& well : wells_) {
    const double dx = x - well.x;
    const double dy = y - well.y;
    const double squared = dx * dx + dy * dy;
    if (squared == 0.0) continue;
    // For strength 1, dx = 1 and dy = 2 the factor is 1/25, so dqxdx = 3/25, dqzdz = -3/25 and
    // both cross terms are -4/25: no divergence and no curl.
    const double factor = well.strength / (squared * squared);
    j.dqxdx += factor * (dy * dy - dx * dx);
    j.dqxdz -= factor * 2 * dx * dy;
    j.dqzdx -= factor * 2 * dx * dy;
    j.dqzdz += factor * (dx * dx - dy * dy);
  }
  return j;
}

double WellsField::potential(double x, double y) const {
  double phi = -(uniform_.x * x + uniform_.z * y);
  for (const PlanWell& well : wells_) {
    const double dx = x - well.x;
    const double dy = y - well.y;
    // Half the logarithm of r^2 is ln r without a square root. Unlike in the flux, a centre is not
    // skipped, and the logarithm is infinite there.
    phi -= 0.5 * well.strength * std::log(dx * dx + dy * dy);
  }
  return phi;
}

double WellsField::streamFunction(double x, double y) const {
  double psi = uniform_.z * x - uniform_.x * y;
  // atan2 jumps by 2 pi across the ray running left from each well, so a difference of psi taken
  // across it contains 2 pi times the strength.
  for (const PlanWell& well : wells_) psi -= well.strength * std::atan2(y - well.y, x - well.x);
  return psi;
}

// c / (z - z_w) and its derivative, left out at the centre, written out: the
// library's complex division guards against overflow at several times the cost.
std::complex<double> WellsField::complexVelocity(std::complex<double> z) const {
  double re = uniform_.x, im = -uniform_.z;
  for (const PlanWell& well : wells_) {
    const double dx = z.real() - well.x, dy = z.imag() - well.y;
    const double squared = dx * dx + dy * dy;
    if (squared == 0.0) continue;
    const double factor = well.strength / squared;
    re += factor * dx;
    im -= factor * dy;
  }
  return {re, im};
}

// Matches fluxJacobian(): the real part is dqxdx, the imaginary part -dqzdx.
std::complex<double> WellsField::complexVelocityDerivative(std::complex<double> z) const {
  double re = 0.0, im = 0.0;
  for (const PlanWell& well : wells_) {
    const double dx = z.real() - well.x, dy = z.imag() - well.y;
    const double squared = dx * dx + dy * dy;
    if (squared == 0.0) continue;
    // -c / d^2 = -c conj(d)^2 / |d|^4
    const double factor = -well.strength / (squared * squared);
    re += factor * (dx * dx - dy * dy);
    im -= factor * 2 * dx * dy;
  }
  return {re, im};
}

}  // namespace quorlan::analysis
