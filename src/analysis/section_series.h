// The head series of the two homogeneous sections with their first and second
// derivatives, summed to convergence for the analysis (the grid keeps its own
// fixed terms).
//
// Both sections (Toth, 1962 and 1963; Domenico and Palciauskas, 1973) are
//   h = h0 + sum_k c_k C_k(z) cos(kappa_k x),  psi = -sum_k c_k S_k(z) sin(kappa_k x),
// kappa_k = k a, a = pi / L, C_k = cosh(kappa_k z) / cosh(kappa_k D) and S_k the same
// with sinh above, c_k the cosine coefficients of the water table. These decay
// like 1/k^2, so along the top the flux series converge like sum cos(k theta) / k:
// any fixed number of terms leaves ripples and a wrong flux where the true one is
// small. Near the top C_k and S_k both approach E_k = e^(kappa_k (z - D)), and the
// series with E_k is a power series in w = e^(a (z - D + i x)) whose sums are known
// in closed form (series_closed_forms.h) for the water tables' families:
//   single flow system:     c_k = alpha / k^2 over odd k;
//   multiple flow systems:  alpha / k^2 over odd k (the regional slope) plus
//                           P / (m^2 - k^2) over k + m odd (the relief, m = 2n for
//                           n waves; an integer m is exact);
// and a non-integer m leaves a rest beta_k = O(1/k^4), summed to a bounded count.
// What is left, c_k (C_k - E_k) and c_k (S_k - E_k), is at most c_k e^(-kappa_k D)
// in size and is summed term by term until it is below 1e-12 of the coefficients:
// a stop index far below what the pathline integrator's step control could see,
// so the field is smooth to it. h + i psi is analytic in x + i z, so the flux follows
// from dh/dx and dh/dz alone.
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
  double wave = 0.0;   // a = pi / L
  double depth = 0.0;  // D
  double length = 0.0; // L
  // The families of the coefficients summed in closed form near the top.
  double oddInverseSquare = 0.0;   // alpha of alpha / k^2 over odd k
  double evenInverseSquare = 0.0;  // over even k
  int shift = 0;                   // m of P / (m^2 - k^2) over k + m odd; 0 none
  double shiftAmplitude = 0.0;     // P
  std::vector<double> coefficient;  // c_k, k = 1 .. size
  std::vector<double> depthScaled;  // c_k / (1 + e^(-2 kappa_k D)), zero-padded; filled with the coefficients
  std::vector<double> restPadded;   // beta_k, zero-padded as depthScaled
  std::vector<double> rest;         // beta_k = c_k minus the families', k = 1 .. size (empty: none)
  bool oddOnly = false;             // every even c_k is 0

  // z is taken within 0..D and x mirrored into 0..L, where the series holds.
  SeriesPoint evaluate(double x, double z) const;
  // dh/dx and dh/dz alone (the rest of the point left 0), for the flux.
  SeriesPoint gradient(double x, double z) const;
};

// Problem type 0: alpha = 4 s L / pi^2 over odd k.
HomogeneousSeries singleFlowFluxSeries(const ProblemDefinition& problem);
// Problem type 1: the regional slope and the relief of the multiple flow systems.
HomogeneousSeries multipleFlowFluxSeries(const ProblemDefinition& problem);

}  // namespace quorlan::analysis
