// The layered head series (Freeze and Witherspoon, 1967) with its derivatives,
// over all the solution's terms, with the solver's coefficients and its scaled
// depth weights:
//   h = h0 + sum_l A_l F_l(z) cos(k_l x),  psi = -sum_l A_l G_l(z) sin(k_l x),
// k_l = l pi / L (the layered solution's pi), F_l and G_l the depth factors of the
// point's layer (solvers/layered_terms.h), G_l = F_l' / k_l. Within a layer
// h + i psi is analytic in x + i z.
//
// A term whose depth factor has fallen below 1e-18 of the top's is left out with
// all after it: they change no bit of a double sum.
#pragma once

#include <vector>

#include "analysis/section_series.h"
#include "kinds/layered/solvers/layered_terms.h"
#include "model/problem_definition.h"

namespace quorlan::analysis {

struct LayeredSeries {
  double wave = 0.0;  // k = pi / L
  LayeredGeometry geometry;
  std::vector<LayeredTerm> terms;  // l = 1 .. terms.size()
  // Per layer (layer - 1), term by term, the factors of the head's and the stream
  // function's depth functions in the scaled base factor b = e^(-2 k d):
  // A F = e^(-k (D' - z)) (headSlope b + headConstant), A G likewise with psi;
  // padded with zero terms to an even count plus two, for the paired sum.
  std::vector<double> kappaPadded;
  std::vector<double> headSlope[3], headConstant[3], psiSlope[3], psiConstant[3];

  // Layer (1 top, 2 middle, 3 bottom) of height z, an interface belonging to the
  // layer below and a point above the top to the top layer.
  int layerAt(double z) const;
  // z is taken within 0..top; the layer is that of the point.
  SeriesPoint evaluate(double x, double z) const;
  // dh/dx and dh/dz alone (the rest of the point left 0), for the flux.
  SeriesPoint gradient(double x, double z) const;
  // The base of a layer (1 top, 2 middle, 3 bottom).
  double layerBase(int layer) const;
};

// The one place the layered flux takes its coefficients from the solver.
LayeredSeries layeredFluxSeries(const ProblemDefinition& problem);

}  // namespace quorlan::analysis
