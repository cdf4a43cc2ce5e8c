/*
 * Supplies what an element does when its class overrides nothing: its field is the sum of its unit
 * fields, and it adds no conditions, changes none after a solve and ends no pathline. The model
 * needs one condition per unknown strength, so an element with unknowns must override the empty
 * appendConditions.
 */
#include "kinds/wells/solvers/plan_element.h"

#include <limits>

namespace quorlan {

int PlanElement::unknownCount() const {
  int count = 0;
  // The flags are stored as 1 or 0, so their sum is the count.
  for (const uint8_t u : unknown_) count += u;
  return count;
}

void PlanElement::addField(double x, double y, PlanField& out) const {
  // The units must start at zero, since addUnitFields adds to them; strengths 2 and -1 then give 2
  // unit_0 - unit_1.
  std::vector<PlanField> units(strengths_.size());
  addUnitFields(x, y, units);
  for (size_t k = 0; k < units.size(); ++k) out.add(units[k], strengths_[k]);
}

void PlanElement::appendConditions(const PlanModel&, std::vector<ControlCondition>&) const {}

void PlanElement::addLocalExpansion(std::complex<double>, double, std::span<std::complex<double>>,
                                    std::vector<int>&, const std::vector<int>*) const {}

void PlanElement::addNearField(double, double, std::span<const int>, PlanField&) const {}

const LocalAquifer* PlanElement::localAquifer(double, double) const { return nullptr; }

bool PlanElement::revise(const PlanModel&) { return false; }

double PlanElement::discharge() const {
  double sum = 0.0;
  for (int k = 0; k < strengthCount(); ++k) sum += partDischarge(k);
  return sum;
}

std::optional<PathEnd> PlanElement::pathEnd(double, double, double, bool) const { return std::nullopt; }

double PlanElement::endDistance(double, double, bool) const { return std::numeric_limits<double>::infinity(); }

}  // namespace quorlan
