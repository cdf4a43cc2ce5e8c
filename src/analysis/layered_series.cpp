#include "analysis/layered_series.h"

#include <algorithm>
#include <cmath>

#include "solvers/hyperbolic.h"

namespace quorlan::analysis {

namespace {

// Beyond this argument the solver's hyperbolic values are clamped, and the depth
// factors of the upper layers become quotients of clamped values.
constexpr double kLargestHyperbolicArgument = 200.0;

bool sane(double depthFactor) {
  return std::isfinite(depthFactor) && std::fabs(depthFactor) <= kLayeredDepthFactorLimit;
}

// Whether term l's depth factors hold over every layer, checked at each layer's
// bottom and top (the factors are sums of exponentials, largest at the ends).
bool usable(const LayeredTerm& term, double wave, int l, const LayeredGeometry& g) {
  if (!(l * wave * g.top <= kLargestHyperbolicArgument)) return false;
  if (!std::isfinite(term.a)) return false;
  const double ends[3][2] = {
      {g.upperInterface, g.top}, {g.lowerInterface, g.upperInterface}, {0.0, g.lowerInterface}};
  for (int layer = 0; layer < 3; ++layer) {
    if (!std::isfinite(term.f[layer]) || !std::isfinite(term.g[layer])) return false;
    for (double z : ends[layer]) {
      const double b = l * wave * z;
      if (!sane(term.f[layer] * clampedCosh(b) + term.g[layer] * clampedSinh(b))) return false;
    }
  }
  return true;
}

}  // namespace

int LayeredSeries::layerAt(double z) const {
  if (z <= geometry.lowerInterface) return 3;
  if (z <= geometry.upperInterface) return 2;
  return 1;
}

SeriesPoint LayeredSeries::evaluate(double x, double z) const {
  z = std::clamp(z, 0.0, geometry.top);
  const int layer = layerAt(z) - 1;
  SeriesPoint p;
  p.head = geometry.h0;
  double cosine = std::cos(wave * x);
  double sine = std::sin(wave * x);
  const double stepCosine = cosine;
  const double stepSine = sine;
  const double growth = std::exp(wave * z);
  const double decay = 1.0 / growth;
  double up = growth;  // e^(l k z)
  double down = decay;
  for (size_t t = 0; t < terms.size(); ++t) {
    const double kappa = wave * static_cast<double>(t + 1);
    const double ch = 0.5 * (up + down);
    const double sh = 0.5 * (up - down);
    const LayeredTerm& term = terms[t];
    const double c = term.a * (term.f[layer] * ch + term.g[layer] * sh);  // A F
    const double s = term.a * (term.f[layer] * sh + term.g[layer] * ch);  // A G = (A F)' / kappa
    p.head += c * cosine;
    p.stream -= s * sine;
    p.dhdx -= kappa * c * sine;
    p.dhdz += kappa * s * cosine;
    p.d2hdx2 -= kappa * kappa * c * cosine;
    p.d2hdxdz -= kappa * kappa * s * sine;
    const double nextCosine = cosine * stepCosine - sine * stepSine;
    sine = sine * stepCosine + cosine * stepSine;
    cosine = nextCosine;
    up *= growth;
    down *= decay;
  }
  return p;
}

LayeredSeries layeredFluxSeries(const ProblemDefinition& problem) {
  LayeredSeries series;
  series.wave = kLayeredPi / problem.domainLength;
  series.geometry = layeredGeometry(problem);
  for (int l = 1; l <= kLayeredLastTerm; ++l) {
    const LayeredTerm term = layeredTerm(problem, series.geometry, l);
    if (!usable(term, series.wave, l, series.geometry)) break;
    series.terms.push_back(term);
  }
  return series;
}

}  // namespace quorlan::analysis
