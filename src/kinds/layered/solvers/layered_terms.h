// The parts of the layered series that depend on the parameters, the row or the
// term index alone, shared by the table-driven and the term-by-term evaluation so
// that both start from the same bits.
//
// Notation: term l has k = l pi / L. Layer 3 (bottom) spans 0 .. z_b, layer 2
// z_b .. z_m, layer 1 (top) z_m .. D'. Within a layer the depth function of the
// head is V cosh(k d) + W sinh(k d), d the height above the layer's base, and that
// of the stream function (its conjugate, d/dz over k) is V sinh(k d) + W cosh(k d).
// Layer 3 starts from V = 1, W = 0 (no flow through the base); at an interface the
// layer above takes the value and K_below / K_above times the slope of the one below,
// so that head and flux are continuous; the whole is divided by its value at the
// top (Freeze and Witherspoon, 1967).
//
// Every cosh and sinh is carried as e^(-k d) times its value, and the division by
// the top value as e^(-k (D' - z)): each factor lies between 0 and 1, so nothing
// overflows however deep the section, and with conductivities of one sign V and W
// are never negative, so nothing cancels whatever the contrast.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/problem_definition.h"

namespace quorlan {

inline constexpr double kLayeredPi = 3.1415926;
inline constexpr int kLayeredLastTerm = 999;
// The true depth factor of a term is at most 1 in size (1 at the top, smaller
// below); the top row may lie a rounding step above the top, hence the margin.
// Only conductivities of mixed signs, which have no flow net, exceed it.
inline constexpr double kLayeredDepthFactorLimit = 1.001;

struct LayeredGeometry {
  double lowerInterface = 0.0;  // z_b, top of layer 3
  double upperInterface = 0.0;  // z_m, top of layer 2
  double top = 0.0;             // D'
  double h0 = 0.0;              // constant term: D' + M
};

// The mean rise M of the piecewise linear water table over the length.
double layeredMeanRise(const ProblemDefinition& problem);

LayeredGeometry layeredGeometry(const ProblemDefinition& problem);

// Layer (1 top, 2 middle, 3 bottom) of each row from its z, an interface belonging
// to the layer below; a row above the top keeps the layer of the row before it.
std::vector<int8_t> layersOfRows(std::span<const float> zs, const LayeredGeometry& geometry);

// Term l: the water table's cosine coefficient A and, per layer (indexed by
// layer - 1), the scaled V and W of its base divided by twice the scaled top value.
struct LayeredTerm {
  double a = 0.0;
  double k = 0.0;  // |l pi / L|
  // A negative length mirrors the section: the head's depth functions are even in
  // k, the stream function's odd.
  double psiSign = 1.0;
  double coshWeight[3] = {0.0, 0.0, 0.0};
  double sinhWeight[3] = {0.0, 0.0, 0.0};
};

LayeredTerm layeredTerm(const ProblemDefinition& problem, const LayeredGeometry& geometry, int l);

// The depth factors of a term at height z in the given layer: F of the head (1 at
// the top) and G of that layer's stream function.
struct LayeredDepthFactors {
  double head = 0.0;
  double psi = 0.0;
};

LayeredDepthFactors layeredDepthFactors(const LayeredTerm& term, const LayeredGeometry& geometry, double z,
                                        int layer);

// What the stop of a node's series compares with: a bound of the coefficients and
// the size of each field.
struct LayeredSeriesScales {
  double coefficientBound = 0.0;  // smallest B with |A_l| <= B / l^2 for every term
  double head = 0.0;              // root mean square of the water table about its mean
  double psi = 0.0;               // largest root mean square of psi along a layer's top
};

// From the terms l = 1, 2, ... in order.
LayeredSeriesScales layeredSeriesScales(std::span<const LayeredTerm> terms, const LayeredGeometry& geometry);

// Whether the series of a node may stop after term l with depth factors d. Past
// term l, |A_m| <= B / m^2 and F_m <= F_l (with conductivities of one sign, F falls
// as k grows), so what is left of the head is at most B F_l / l: near the water
// table, where F stays close to 1, about l times the last term, not the last term
// alone. The stream function's rest is estimated the same way with G_l. Both must
// fall below a fraction of their field's scale, a root mean square that never
// exceeds the field's range. The stop depends on the row alone, never on
// cos(l pi x / L) or on a coefficient that happens to vanish.
bool layeredSeriesEndsAfter(const LayeredSeriesScales& scales, int l, const LayeredDepthFactors& d);

// Admits a row's terms while their depth factors make sense and its single-precision
// partial sums cannot overflow.
class LayeredRowGuard {
 public:
  explicit LayeredRowGuard(double h0);
  // Counts the term in when it is admitted.
  bool admits(const LayeredDepthFactors& d, double headTerm, double psiTerm);

 private:
  double headSum_;
  double psiSum_ = 0.0;
};

}  // namespace quorlan
