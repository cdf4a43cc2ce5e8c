#include "kinds/layered/solvers/layered_terms.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorlan {

double layeredMeanRise(const ProblemDefinition& problem) {
  const int n = problem.slopeCount();
  const double length = problem.domainLength;
  const std::vector<Segment>& segments = problem.segments;
  double mean = segments[n - 1].slope * length / 2;
  for (int i = 0; i <= n - 2; ++i) {
    const double xi = segments[i].xEnd;
    mean +=
        ((xi * 0.5 / length) * xi - xi) * (static_cast<double>(segments[i + 1].slope) - segments[i].slope);
  }
  return mean;
}

LayeredGeometry layeredGeometry(const ProblemDefinition& problem) {
  LayeredGeometry g;
  const double t1 = problem.layerThickness[0];
  const double t2 = problem.layerThickness[1];
  const double t3 = problem.layerThickness[2];
  g.lowerInterface = t3;
  g.upperInterface = t3 + t2;
  g.top = t3 + t2 + t1;
  g.h0 = g.top + layeredMeanRise(problem);
  return g;
}

std::vector<int8_t> layersOfRows(std::span<const float> zs, const LayeredGeometry& geometry) {
  std::vector<int8_t> layers(zs.size());
  int8_t layer = 3;
  for (size_t j = 0; j < zs.size(); ++j) {
    const double z = zs[j];
    if (z <= geometry.lowerInterface)
      layer = 3;
    else if (z <= geometry.upperInterface)
      layer = 2;
    else if (z <= geometry.top)
      layer = 1;
    layers[j] = layer;
  }
  return layers;
}

namespace {

// The tolerances of the stop, as fractions of each field's scale. The head's rest
// is then at most 0.4 % of the water table's root mean square, so 0.2 % of its
// relief; the stream function's estimate leaves it well within 0.5 % of its range
// (against the series summed to convergence, at every contrast and depth tried).
constexpr double kLayeredHeadTolerance = 4e-3;
constexpr double kLayeredPsiTolerance = 1e-2;

// Partial sums of at most 999 terms, each rounded to single precision, stay below
// (1 + 2^-24)^999 < 1.0001 times the sum of the sizes of their terms.
constexpr double kLargestTermSizeSum = std::numeric_limits<float>::max() / 1.0001;

// Height of the base of each layer, indexed by layer - 1.
double layerBase(const LayeredGeometry& geometry, int layer) {
  return layer == 1 ? geometry.upperInterface : layer == 2 ? geometry.lowerInterface : 0.0;
}

// e^(-k d) cosh(k d) and e^(-k d) sinh(k d), the one from the other so that neither
// loses digits for a small k d.
struct ScaledHyperbolic {
  double cosh;
  double sinh;
};
ScaledHyperbolic scaledHyperbolic(double kd) {
  const double m = std::expm1(-2 * kd);  // e^(-2kd) - 1
  return {1 + m / 2, -m / 2};
}

}  // namespace

LayeredTerm layeredTerm(const ProblemDefinition& problem, const LayeredGeometry& geometry, int l) {
  const double length = problem.domainLength;
  const double k1 = problem.layerConductivity[0];
  const double k2 = problem.layerConductivity[1];
  const double k3 = problem.layerConductivity[2];
  const int n = problem.slopeCount();
  const std::vector<Segment>& segments = problem.segments;

  const double a = l * kLayeredPi;
  double c = std::cos(a) * segments[n - 1].slope - segments[0].slope;
  for (int i = 0; i <= n - 2; ++i)
    c += std::cos(segments[i].xEnd * a / length) *
         (static_cast<double>(segments[i].slope) - segments[i + 1].slope);

  LayeredTerm term;
  term.a = 2 * length * c / (a * a);
  term.k = std::fabs(a / length);
  term.psiSign = length < 0 ? -1.0 : 1.0;
  const double k = term.k;

  // V and W at each base, scaled by e^(-k base), from the bottom up.
  double v[3], w[3];
  v[2] = 1.0;
  w[2] = 0.0;
  const ScaledHyperbolic bottom = scaledHyperbolic(k * geometry.lowerInterface);
  v[1] = v[2] * bottom.cosh + w[2] * bottom.sinh;
  w[1] = (v[2] * bottom.sinh + w[2] * bottom.cosh) * (k3 / k2);
  const ScaledHyperbolic middle = scaledHyperbolic(k * (geometry.upperInterface - geometry.lowerInterface));
  v[0] = v[1] * middle.cosh + w[1] * middle.sinh;
  w[0] = (v[1] * middle.sinh + w[1] * middle.cosh) * (k2 / k1);
  const ScaledHyperbolic upper = scaledHyperbolic(k * (geometry.top - geometry.upperInterface));
  const double twiceTop = 2 * (v[0] * upper.cosh + w[0] * upper.sinh);
  for (int i = 0; i < 3; ++i) {
    term.coshWeight[i] = v[i] / twiceTop;
    term.sinhWeight[i] = w[i] / twiceTop;
  }
  return term;
}

LayeredDepthFactors layeredDepthFactors(const LayeredTerm& term, const LayeredGeometry& geometry, double z,
                                        int layer) {
  // With e = e^(-2k d): e^(-k d) cosh(k d) = (1 + e) / 2, e^(-k d) sinh(k d) = (1 - e) / 2.
  const double m = std::expm1(-2 * term.k * (z - layerBase(geometry, layer)));  // e - 1
  const double belowTop = std::exp(term.k * (z - geometry.top));
  const double c = term.coshWeight[layer - 1];
  const double s = term.sinhWeight[layer - 1];
  return {belowTop * (c * (2 + m) - s * m), term.psiSign * belowTop * (s * (2 + m) - c * m)};
}

LayeredSeriesScales layeredSeriesScales(std::span<const LayeredTerm> terms, const LayeredGeometry& geometry) {
  const double layerTops[3] = {geometry.top, geometry.upperInterface, geometry.lowerInterface};
  LayeredSeriesScales scales;
  // Parseval: a row's mean square is half the sum of its squared coefficients; the
  // head's along the top, where every F is 1.
  double headSquares = 0.0;
  double psiSquares[3] = {0.0, 0.0, 0.0};
  for (size_t t = 0; t < terms.size(); ++t) {
    const double l = static_cast<double>(t + 1);
    const double a = terms[t].a;
    scales.coefficientBound = std::max(scales.coefficientBound, std::fabs(a) * l * l);
    headSquares += a * a;
    for (int layer = 1; layer <= 3; ++layer) {
      const double psi = a * layeredDepthFactors(terms[t], geometry, layerTops[layer - 1], layer).psi;
      if (std::isfinite(psi)) psiSquares[layer - 1] += psi * psi;
    }
  }
  scales.head = std::sqrt(headSquares / 2);
  for (double squares : psiSquares) scales.psi = std::max(scales.psi, std::sqrt(squares / 2));
  return scales;
}

bool layeredSeriesEndsAfter(const LayeredSeriesScales& scales, int l, const LayeredDepthFactors& d) {
  const double rest = scales.coefficientBound / l;
  return rest * std::fabs(d.head) <= kLayeredHeadTolerance * scales.head &&
         rest * std::fabs(d.psi) <= kLayeredPsiTolerance * scales.psi;
}

LayeredRowGuard::LayeredRowGuard(double h0) : headSum_(std::fabs(h0)) {}

bool LayeredRowGuard::admits(const LayeredDepthFactors& d, double headTerm, double psiTerm) {
  if (!(std::fabs(d.head) <= kLayeredDepthFactorLimit) || !std::isfinite(headTerm) || !std::isfinite(psiTerm))
    return false;
  const double headSum = headSum_ + std::fabs(headTerm);
  const double psiSum = psiSum_ + std::fabs(psiTerm);
  if (!(headSum <= kLargestTermSizeSum && psiSum <= kLargestTermSizeSum)) return false;
  headSum_ = headSum;
  psiSum_ = psiSum;
  return true;
}

}  // namespace quorlan
