// The aquifer of a plan model with elements: how the discharge potential Phi
// (m³/day) and the head h (m) convert into each other, and the saturated thickness
// the seepage velocity divides by.
//
// Confined over a base with thickness H (top at base + H), Strack's (1989, ch. 8)
// combined potential: where the head stands above the top,
//   Phi = K H (h - base) - K H² / 2,
// and where it falls below, the aquifer is unconfined there:
//   Phi = K (h - base)² / 2;
// the two meet with equal value and slope at the top. An unconfined aquifer uses
// the second everywhere (Dupuit-Forchheimer). Phi <= 0 is a dry aquifer: its head
// is the base.
#pragma once

#include "model/plan_elements.h"

namespace quorlan {

struct ProblemDefinition;

class PlanAquiferModel {
 public:
  PlanAquiferModel(AquiferType type, double conductivity, double base, double thickness);
  // The problem's aquifer: K from hydraulicConductivity, H from aquiferThickness.
  static PlanAquiferModel of(const ProblemDefinition& problem);

  double potential(double head) const;
  double head(double potential) const;
  // h - base, at most H in a confined aquifer; 0 when dry.
  double saturatedThickness(double head) const;
  // dPhi/dh at that head: K times the saturated thickness.
  double transmissivity(double head) const { return k_ * saturatedThickness(head); }

  bool confined() const { return type_ == AquiferType::confined; }
  double conductivity() const { return k_; }
  double base() const { return base_; }
  double thickness() const { return thickness_; }

 private:
  AquiferType type_;
  double k_;
  double base_;
  double thickness_;
};

}  // namespace quorlan
