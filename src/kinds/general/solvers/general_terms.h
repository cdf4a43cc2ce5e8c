// The general section's series, shared by the grid solution and the analysis.
//
// Notation: term l has k = l pi / L. Layer j (0 the top one) has its base at b_j,
// thickness T, conductivities Kx and Kz at its top and a decay A, both falling as
// e^(-A (T - s)), s the height above the layer's base. With h = F(z) cos(k x),
// Kx h_xx + (Kz h_z)_z = 0 gives F'' + A F' - mu^2 F = 0, mu^2 = (Kx / Kz) k^2, so in
// the layer (Jiang et al., 2009, for the decay; Toth, 1962, and Freeze and
// Witherspoon, 1967, for the layers)
//   F = e^(-A s / 2) (P cosh(w s) + Q sinh(w s)),  w = sqrt(A^2 / 4 + mu^2).
// The stream function is the discharge: psi = -sum c_l G_l(z) sin(k x), with
// G = Kz F' / k, so that qx = -dpsi/dz, qz = dpsi/dx and psi is continuous across
// the interfaces, where F and G both carry on. The base is closed: G = 0 there.
// Each term is divided by its F at the top, so that the top row takes the water
// table's coefficients c_l.
//
// Every factor is carried scaled: within layer j, with d = T - s, e = e^(-2 w s),
// C = (1 + e) / 2, S = (1 - e) / 2, a = A / (2 w),
//   F / F_top = e^(-(w - A/2) d) (W (C + a S) + V (k / (Kz w)) S),
//   G / F_top = e^(-(w + A/2) d) (V (C - a S) + W (Kx k / w) S),
// W and V (per term and layer) bounded, so nothing overflows however deep, thick
// or decaying the layers, and with positive conductivities every part is
// positive, so nothing cancels whatever the contrast.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/problem_definition.h"

namespace quorlan {

inline constexpr int kGeneralMostTerms = 4096;

struct GeneralLayerShape {
  double base = 0.0;
  double thickness = 0.0;
  double kx = 1.0;  // at the layer's top
  double kz = 1.0;
  double decay = 0.0;
  double porosity = 0.25;
};

struct GeneralGeometry {
  std::vector<GeneralLayerShape> layers;  // top first
  double length = 0.0;
  double top = 0.0;
  double h0 = 0.0;    // the water table's mean, the constant term
  double wave = 0.0;  // pi / L
};

// The layers from the definition, each porosity of 0 replaced by the section's.
GeneralGeometry generalGeometry(const ProblemDefinition& problem);

// The layer (0 the top one) of height z, an interface belonging to the layer below,
// a point above the top to the top layer and one below the base to the bottom one.
int generalLayerAt(const GeneralGeometry& geometry, double z);

// Conductivities at height z in its layer.
struct GeneralConductivity {
  double kx = 0.0;
  double kz = 0.0;
  double decay = 0.0;
};
GeneralConductivity generalConductivity(const GeneralGeometry& geometry, double z);

// One layer's part of a term.
struct GeneralLayerTerm {
  double w = 0.0;
  double a = 0.0;       // A / (2 w)
  double cHead = 0.0;   // k / (Kz w)
  double cPsi = 0.0;    // Kx k / w
  double weightF = 0.0; // W
  double weightG = 0.0; // V
};

struct GeneralTerm {
  double c = 0.0;  // the water table's coefficient
  double k = 0.0;
  std::vector<GeneralLayerTerm> layers;  // top first
};

// Term l with its coefficient, from the base up.
GeneralTerm generalTerm(const GeneralGeometry& geometry, double coefficient, int l);

// F / F_top and G / F_top of a term at height z (clamped to the section) in layer j.
struct GeneralDepthFactors {
  double head = 0.0;
  double psi = 0.0;
};
GeneralDepthFactors generalDepthFactors(const GeneralTerm& term, const GeneralGeometry& geometry, double z,
                                        int layer);

// The series of one problem: its geometry, its terms and what the stop compares with.
struct GeneralSeries {
  GeneralGeometry geometry;
  std::vector<GeneralTerm> terms;     // l = 1 .. terms.size()
  std::vector<double> tailBound;      // [l - 1]: B_l = max over m >= l of |c_m| m^2
  double headScale = 0.0;             // root mean square of the water table about its mean
  double psiScale = 0.0;              // largest root mean square of psi along a layer's top
};

// Terms as far as the top row's stop needs them, or `leastTerms` if that is more
// (at most kGeneralMostTerms).
GeneralSeries generalSeries(const ProblemDefinition& problem, int leastTerms = 0);

// Whether a series at depth factors d may stop after term l: past it |c_m| <= B / m^2
// with B = B_(l+1), and the depth factors fall as k grows, so what is left of the
// head is at most B |F_l| / l and of psi B |G_l| / l; both must fall below a
// fraction of their field's scale (4e-3 of the head's root mean square, so 0.2 % of
// its range; 1e-2 of psi's).
bool generalSeriesEndsAfter(const GeneralSeries& series, int l, const GeneralDepthFactors& d);

}  // namespace quorlan
