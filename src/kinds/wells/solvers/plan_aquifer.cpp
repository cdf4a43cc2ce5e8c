/*
 * Converts between head and discharge potential, switching formula at the same point in both
 * directions, so that a head above the base survives the round trip up to rounding; any head below
 * the base comes back as the base.
 */
#include "kinds/wells/solvers/plan_aquifer.h"

#include <algorithm>
#include <cmath>

#include "model/problem_definition.h"

namespace quorlan {

PlanAquiferModel::PlanAquiferModel(AquiferType type, double conductivity, double base, double thickness)
    : type_(type), k_(conductivity), base_(base), thickness_(thickness) {}

PlanAquiferModel PlanAquiferModel::of(const ProblemDefinition& p) {
  return PlanAquiferModel(p.elements.aquifer.type, p.hydraulicConductivity, p.elements.aquifer.base,
                          p.aquiferThickness);
}

double PlanAquiferModel::potential(double head) const {
  const double above = head - base_;
  if (confined() && above >= thickness_) return k_ * thickness_ * above - 0.5 * k_ * thickness_ * thickness_;
  if (above <= 0.0) return 0.0;  // dry
  return 0.5 * k_ * above * above;
}

double PlanAquiferModel::head(double phi) const {
  // The potential at the aquifer's top, where both formulas agree: with k_ = 10 and thickness_ = 4
  // it is 80, and phi = 120 gives a head 5 above the base.
  const double top = 0.5 * k_ * thickness_ * thickness_;
  if (confined() && phi >= top) return base_ + (phi + top) / (k_ * thickness_);
  if (phi <= 0.0) return base_;
  return base_ + std::sqrt(2.0 * phi / k_);
}

double PlanAquiferModel::saturatedThickness(double head) const {
  const double above = std::max(head - base_, 0.0);
  return confined() ? std::min(above, thickness_) : above;
}

}  // namespace quorlan
