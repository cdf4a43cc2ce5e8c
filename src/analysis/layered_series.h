// The layered head series (Freeze and Witherspoon, 1966) with its derivatives, over
// a fixed number of terms taken from the solver's layered terms:
//   h = h0 + sum_l A_l (f_l cosh(l k z) + g_l sinh(l k z)) cos(l k x),
//   psi = -sum_l A_l (f_l sinh(l k z) + g_l cosh(l k z)) sin(l k x),
// with k = pi / L (the layered solution's pi) and (f_l, g_l) the depth pair of the
// point's layer. Within a layer h + i psi is analytic in x + i z.
//
// The terms are summed up to the first whose depth factors break down in double
// precision anywhere in the section (the hyperbolic values clamped, a factor
// beyond 1 in size or not finite at a layer's top or bottom): the count depends on
// the problem alone, not on the point.
#pragma once

#include <vector>

#include "analysis/section_series.h"
#include "model/problem_definition.h"
#include "solvers/layered_terms.h"

namespace quorlan::analysis {

struct LayeredSeries {
  double wave = 0.0;  // k = pi / L
  LayeredGeometry geometry;
  std::vector<LayeredTerm> terms;  // l = 1 .. terms.size()

  // Layer (1 top, 2 middle, 3 bottom) of height z, an interface belonging to the
  // layer below and a point above the top to the top layer.
  int layerAt(double z) const;
  // z is taken within 0..top; the layer is that of the point.
  SeriesPoint evaluate(double x, double z) const;
};

// The one place the layered flux takes its coefficients from the solver.
LayeredSeries layeredFluxSeries(const ProblemDefinition& problem);

}  // namespace quorlan::analysis
