#include "analysis/layered_series.h"

#include <algorithm>
#include <cmath>

#include "analysis/series_lanes.h"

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
  z = std::clamp(z, 0.0, geometry.top);
  const int layer = series.layerAt(z);
  SeriesPoint p;
  p.head = geometry.h0;
  const size_t terms = series.terms.size();
  if (terms == 0) return p;
  // Term by term the angle turns by k x, the scaled top factor e^(-k (D' - z)) and
  // e^(-2 k d) (d the height above the layer's base) grow by constant ratios; the
  // depth factors follow as in layeredDepthFactors. Two terms at a time, l and
  // l + 1, in the two lanes of a vector, each lane's factors advancing by the
  // square of the ratio; the lists are padded with zeros, so a last lone term has
  // a partner that adds nothing.
  const double cosine = std::cos(wave * x);
  const double sine = std::sin(wave * x);
  const double belowTopRatio = std::exp(wave * (z - geometry.top));
  const double baseRatio = std::exp(-2 * wave * (z - series.layerBase(layer)));
  Lanes cosines{cosine, cosine * cosine - sine * sine}, sines{sine, 2 * sine * cosine};
  // Each lane's angle turns by 2 k x per pair.
  const Lanes pairCosine = both(cosines[1]), pairSine = both(sines[1]);
  Lanes belowTop{belowTopRatio, belowTopRatio * belowTopRatio};
  Lanes base{baseRatio, baseRatio * baseRatio};
  const Lanes belowTopPair = both(belowTop[1]), basePair = both(base[1]);
  const size_t index = static_cast<size_t>(layer - 1);
  const double* kappas = series.kappaPadded.data();
  const double* headSlope = series.headSlope[index].data();
  const double* headConstant = series.headConstant[index].data();
  const double* psiSlope = series.psiSlope[index].data();
  const double* psiConstant = series.psiConstant[index].data();
  LaneSums sums;
  for (size_t t = 0; t < terms && belowTop[0] >= kNegligibleDepthFactor; t += 2) {
    const Lanes kappa{kappas[t], kappas[t + 1]};
    const Lanes headFactor =
        belowTop * (Lanes{headSlope[t], headSlope[t + 1]} * base + Lanes{headConstant[t], headConstant[t + 1]});
    const Lanes psiFactor =
        belowTop * (Lanes{psiSlope[t], psiSlope[t + 1]} * base + Lanes{psiConstant[t], psiConstant[t + 1]});
    sums.add<kAll>(kappa, headFactor, psiFactor, cosines, sines);
    turnLanes(cosines, sines, pairCosine, pairSine);
    belowTop *= belowTopPair;
    base *= basePair;
  }
  sums.addTo<kAll>(p);
  return p;
}

// The term's depth factors c (2 + m) - s m and s (2 + m) - c m, m = b - 1 (see
// sumLayered), as linear functions of b, with the amplitude folded in.
void tabulateLayeredTerms(LayeredSeries& series) {
  const size_t padded = series.terms.size() + 2 + series.terms.size() % 2;
  series.kappaPadded.assign(padded, 0.0);
  for (int layer = 0; layer < 3; ++layer) {
    series.headSlope[layer].assign(padded, 0.0);
    series.headConstant[layer].assign(padded, 0.0);
    series.psiSlope[layer].assign(padded, 0.0);
    series.psiConstant[layer].assign(padded, 0.0);
  }
  for (size_t t = 0; t < series.terms.size(); ++t) {
    const LayeredTerm& term = series.terms[t];
    series.kappaPadded[t] = term.k;
    for (int layer = 0; layer < 3; ++layer) {
      const double c = term.coshWeight[layer], s = term.sinhWeight[layer];
      const double psiAmplitude = term.a * term.psiSign;
      series.headSlope[layer][t] = term.a * (c - s);
      series.headConstant[layer][t] = term.a * (c + s);
      series.psiSlope[layer][t] = psiAmplitude * (s - c);
      series.psiConstant[layer][t] = psiAmplitude * (s + c);
    }
  }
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
  tabulateLayeredTerms(series);
  return series;
}

}  // namespace quorlan::analysis
