// The flow of a calculated problem at any point, from its analytic solution: the
// Darcy flux q (m/day) with its derivatives, and the seepage velocity
// v = q / porosity that water particles travel with.
//
// Notation: x runs along the section (plan: x), z up the section (plan: y).
//  - Sections: q = -K grad h, the head series differentiated term by term over a
//    fixed number of terms (section_series.h, layered_series.h).
//  - Plan: q = -grad Phi, Phi being the wells solution's discharge potential
//    (wells_field.h); no conductivity enters.
#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "model/plane_geometry.h"
#include "model/problem_definition.h"

namespace quorlan::analysis {

struct Vector2 {
  double x = 0.0;
  double z = 0.0;
  bool operator==(const Vector2&) const = default;
};

// The rectangle a problem's flow is looked at in: a section's 0..L by 0..top, or
// the plan.
using Domain = WorldRect;

// Derivatives of the flux components: d(qx)/dx, d(qx)/dz, d(qz)/dx, d(qz)/dz.
struct FluxJacobian {
  double dqxdx = 0.0;
  double dqxdz = 0.0;
  double dqzdx = 0.0;
  double dqzdz = 0.0;
};

// A well of the plan as the analysis sees it.
struct PlanWell {
  double x = 0.0;
  double y = 0.0;
  double rate = 0.0;      // Q, m3/day
  double strength = 0.0;  // c = Q / (2 pi b), m2/day
};

class SectionField;
class WellsField;
class ElementsField;

// Where a pathline ends at a plan element other than a well: a line sink
// (river, drain, given line sink) or an area sink (a recharge area).
struct ElementEnd {
  bool area = false;  // an area sink; a line sink otherwise
  int source = -1;    // index into the definition's elements.lines or elements.areas
  int part = -1;      // the line's segment
  int element = -1;   // index into the solved model's elements
};

class FlowField {
 public:
  virtual ~FlowField() = default;

  // Darcy flux in m/day. Defined everywhere the solution is: beyond the domain the
  // series and the wells' terms simply continue.
  virtual Vector2 flux(double x, double z) const = 0;
  virtual FluxJacobian fluxJacobian(double x, double z) const = 0;

  virtual Vector2 velocity(double x, double z) const {
    const Vector2 q = flux(x, z);
    const double n = porosityAt(x, z);
    return {q.x / n, q.z / n};
  }
  // The porosity at a point: the problem's, or the layer's where layers have their own.
  virtual double porosityAt(double, double) const { return porosity_; }

  const Domain& domain() const { return domain_; }
  double porosity() const { return porosity_; }
  bool plan() const { return plan_; }

  // The wells a particle may end in (none in a section), and the thickness b their
  // capture times take: pi r^2 b n / |Q| for the last stretch r (0 without wells).
  virtual std::span<const PlanWell> planWells() const { return {}; }
  virtual double aquiferThickness() const { return 0.0; }
  // The kind's own field, for the algorithms that work on what only it has: a
  // section's water table and series, a plan's wells and uniform flow. Null for
  // the other kind.
  virtual const SectionField* section() const { return nullptr; }
  virtual const WellsField* wellsPlan() const { return nullptr; }
  // A plan with elements: the distance to the nearest element other than a well
  // that would end a pathline moving forward or backward (+infinity: none), and
  // the element a point within `radius` of one ends in.
  virtual double elementEndDistance(double, double, bool) const { return std::numeric_limits<double>::infinity(); }
  virtual std::optional<ElementEnd> elementEnd(double, double, double, bool) const { return std::nullopt; }
  virtual const ElementsField* elementsPlan() const { return nullptr; }
  // The plan's regional (uniform) Darcy flux, which sets the direction of the
  // wells' starts; none in a section.
  virtual Vector2 regionalFlux() const { return {}; }

 protected:
  FlowField(const Domain& domain, double porosity, bool plan)
      : domain_(domain), porosity_(porosity), plan_(plan) {}

 private:
  Domain domain_;
  double porosity_;
  bool plan_;
};

// Why the analysis cannot work on this problem (a kind without a solution, a
// porosity or conductivity out of range, a geometry without extent), naming the
// parameter; nothing when it can.
std::optional<std::string> analysisRefusal(const ProblemDefinition& problem);

// The field of a problem that analysisRefusal accepts; nullptr otherwise.
std::unique_ptr<FlowField> prepareFlowField(const ProblemDefinition& problem);

}  // namespace quorlan::analysis
