// The head series of the three sections with their first and second derivatives,
// summed over a fixed number of terms in double precision with the solvers' own
// constants (each solution's pi and coefficient tables).
//
// A fixed count, rather than each node's stop rule, keeps the field smooth: a stop
// index that changes from point to point puts small jumps into the velocity, and
// those upset the step control of the pathline integrator.
//
// The homogeneous sections (Domenico and Palciauskas, 1973; Toth, 1963) are
//   h = h0 + sum_j m_j C_j(z) cos(kappa_j x),  psi = -sum_j m_j S_j(z) sin(kappa_j x)
// with kappa_j = a (k0 + j step), a = pi / L, and the depth functions scaled to the
// top z = D so that nothing overflows:
//   C_j = (e^(kappa_j (z - D)) + e^(-kappa_j (z + D))) / 2,  S_j the same with a minus,
// m_j = (the solution's coefficient) * e^(kappa_j D) / (its depth denominator).
// h + i psi is analytic in x + i z, so the flux follows from dh/dx and dh/dz alone.
#pragma once

#include <vector>

#include "model/problem_definition.h"

namespace quorlan::analysis {

// Head, stream function and the derivatives of the head at one point.
struct SeriesPoint {
  double head = 0.0;
  double stream = 0.0;
  double dhdx = 0.0;
  double dhdz = 0.0;
  double d2hdx2 = 0.0;  // d2h/dz2 is its negative: h is harmonic
  double d2hdxdz = 0.0;
};

struct HomogeneousSeries {
  double h0 = 0.0;
  double wave = 0.0;   // a = pi / L with the solution's pi
  double depth = 0.0;  // D, the top the depth functions are scaled to
  int firstK = 1;
  int stepK = 1;
  std::vector<double> amplitude;  // m_j

  // z is taken within 0..D, where the series holds.
  SeriesPoint evaluate(double x, double z) const;
  // dh/dx and dh/dz alone (the rest of the point left 0), for the flux.
  SeriesPoint gradient(double x, double z) const;
};

// Problem type 0: odd k = 1 to 199, the coefficients of SingleFlowSeries.
HomogeneousSeries singleFlowFluxSeries(const ProblemDefinition& problem);
// Problem type 1: k = 1 to 99, the coefficients and depth arguments of the
// multiple flow systems series.
HomogeneousSeries multipleFlowFluxSeries(const ProblemDefinition& problem);

}  // namespace quorlan::analysis
