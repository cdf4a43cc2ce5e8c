#include "analysis/layered_series.h"

#include <algorithm>
#include <cmath>

#include "analysis/series_term.h"

namespace quorlan::analysis {

namespace {

constexpr double kNegligibleDepthFactor = 1e-18;

}  // namespace

int LayeredSeries::layerAt(double z) const {
  if (z <= geometry.lowerInterface) return 3;
  if (z <= geometry.upperInterface) return 2;
  return 1;
}

double LayeredSeries::layerBase(int layer) const {
  return layer == 3 ? 0.0 : layer == 2 ? geometry.lowerInterface : geometry.upperInterface;
}

namespace {

template <bool kAll>
SeriesPoint sumLayered(const LayeredSeries& series, double x, double z) {
  const double wave = series.wave;
  const LayeredGeometry& geometry = series.geometry;
  const std::vector<LayeredTerm>& terms = series.terms;
  z = std::clamp(z, 0.0, geometry.top);
  const int layer = series.layerAt(z);
  SeriesPoint p;
  p.head = geometry.h0;
  // Term by term the angle turns by k x, the scaled top factor e^(-k (D' - z)) and
  // e^(-2 k d) (d the height above the layer's base) grow by constant ratios; the
  // depth factors follow as in layeredDepthFactors.
  double cosine = std::cos(wave * x);
  double sine = std::sin(wave * x);
  const double stepCosine = cosine;
  const double stepSine = sine;
  const double belowTopRatio = std::exp(wave * (z - geometry.top));
  const double baseRatio = std::exp(-2 * wave * (z - series.layerBase(layer)));
  double belowTop = belowTopRatio;
  double base = baseRatio;
  for (size_t t = 0; t < terms.size(); ++t) {
    if (belowTop < kNegligibleDepthFactor) break;
    const LayeredTerm& term = terms[t];
    const double kappa = term.k;
    const double c = term.coshWeight[layer - 1];
    const double s = term.sinhWeight[layer - 1];
    const double m = base - 1.0;
    const double headFactor = term.a * belowTop * (c * (2 + m) - s * m);                // A F
    const double psiFactor = term.a * term.psiSign * belowTop * (s * (2 + m) - c * m);  // A G
    addSeriesTerm<kAll>(p, kappa, headFactor, psiFactor, cosine, sine);
    advanceAngle(cosine, sine, stepCosine, stepSine);
    belowTop *= belowTopRatio;
    base *= baseRatio;
  }
  return p;
}

}  // namespace

SeriesPoint LayeredSeries::evaluate(double x, double z) const {
  return sumLayered<true>(*this, x, z);
}

SeriesPoint LayeredSeries::gradient(double x, double z) const {
  return sumLayered<false>(*this, x, z);
}

LayeredSeries layeredFluxSeries(const ProblemDefinition& problem) {
  LayeredSeries series;
  series.wave = kLayeredPi / problem.domainLength;
  series.geometry = layeredGeometry(problem);
  series.terms.reserve(kLayeredLastTerm);
  for (int l = 1; l <= kLayeredLastTerm; ++l)
    series.terms.push_back(layeredTerm(problem, series.geometry, l));
  return series;
}

}  // namespace quorlan::analysis
