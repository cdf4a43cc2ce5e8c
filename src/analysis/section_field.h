// The flow field of a section: the Darcy flux q = -K grad h from its head series
// (converged for the homogeneous sections, the solution's 999 terms for the
// layered one), K being hydraulicConductivity for the homogeneous sections and the
// point's layer conductivity for the layered one.
#pragma once

#include <memory>
#include <variant>

#include "analysis/flow_field.h"
#include "analysis/layered_series.h"
#include "analysis/section_series.h"

namespace quorlan::analysis {

// A section kind's own series, where the flux is more than one conductivity times
// the head's gradient (anisotropy, layers of their own porosity): the kind gives
// the flux and its derivatives itself, and its stream function is the discharge.
class SectionSeriesSource {
 public:
  virtual ~SectionSeriesSource() = default;
  // Head, stream function (the discharge, m2/day) and the head's derivatives.
  virtual SeriesPoint evaluate(double x, double z) const = 0;
  virtual Vector2 flux(double x, double z) const = 0;
  virtual FluxJacobian fluxJacobian(double x, double z) const = 0;
  virtual double shortestWavelength() const = 0;
  virtual double porosityAt(double z) const = 0;
};

class SectionField : public FlowField {
 public:
  SectionField(const ProblemDefinition& problem, HomogeneousSeries series);
  SectionField(const ProblemDefinition& problem, LayeredSeries series);
  SectionField(const ProblemDefinition& problem, double top, std::shared_ptr<const SectionSeriesSource> source);

  Vector2 flux(double x, double z) const override;
  FluxJacobian fluxJacobian(double x, double z) const override;

  // Head, stream function and head derivatives from the same series.
  SeriesPoint seriesAt(double x, double z) const;
  // Conductivity at height z; an interface belongs to the layer below.
  double conductivity(double z) const;
  // K psi of the top row: what stays constant along a streamline there and whose
  // fall along the top is the recharge (the top layer's for the layered section).
  double topStream(double x) const;
  double top() const { return domain().zMax; }
  const SectionField* section() const override { return this; }
  // The wavelength of the series' last term: the finest detail it resolves, and
  // the period of its ripples along the top; 0 for a converged series, which has
  // none.
  double shortestWavelength() const;
  // Conductivity of the top row.
  double topConductivity() const { return conductivity(top()); }
  double porosityAt(double x, double z) const override;

 private:
  std::variant<HomogeneousSeries, LayeredSeries, std::shared_ptr<const SectionSeriesSource>> series_;
  double conductivity_[3] = {1.0, 1.0, 1.0};  // top, middle, bottom layer (all K for a homogeneous one)
};

}  // namespace quorlan::analysis
