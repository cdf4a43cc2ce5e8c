/*
 * Builds the cosine series for head and stream function in a section of layers whose conductivity
 * decays with depth, and evaluates its terms at a height. generalSeries drives the work: it takes
 * the geometry and the water table's coefficients, has generalTerm carry each term from the base
 * up, and adds terms until generalSeriesEndsAfter accepts the top of each layer. The stored terms
 * hold scaled weights that generalDepthFactors turns into head and psi factors. A term is valid
 * only with the geometry it was made from.
 */
#include "kinds/general/solvers/general_terms.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kinds/general/model/general_water_table.h"
#include "model/plane_geometry.h"

namespace quorlan {

namespace {

constexpr double kHeadTolerance = 4e-3;
constexpr double kPsiTolerance = 1e-2;
constexpr int kTermChunk = 128;

// (f, g) e^e, f and g at most 1 in size.
struct ScaledPair {
  double f = 1.0;
  double g = 0.0;
  double e = 0.0;
};

// From a layer's base to its top, each of the four parts with its own exponent so
// that none of them overflows or vanishes before it is weighed against the others.
ScaledPair acrossLayer(const GeneralLayerShape& layer, const GeneralLayerTerm& t, const ScaledPair& base) {
  const double em = std::expm1(-2 * t.w * layer.thickness);
  // cosh and sinh of w T with e^(w T) taken out, which goes into top.e instead. For w T = 1, c =
  // 0.568 and s = 0.432, and c e^1 = 1.543 = cosh 1.
  const double c = 1 + em / 2, s = -em / 2;
  const double x = layer.decay * layer.thickness / 2;
  const double pFF = base.f * (c + t.a * s), pFG = base.g * t.cHead * s;
  const double pGG = base.g * (c - t.a * s), pGF = base.f * t.cPsi * s;
  // The larger exponent among the parts present when the decay is positive. With G = 0 at the base
  // only the F parts remain, so their e^(-2x) is taken out as well and cannot vanish.
  const double m = base.g != 0.0 ? 0.0 : -2 * x;
  ScaledPair top;
  // The test for 0 matters: e^(-m) can be infinite when G is 0, and 0 times infinity would be NaN.
  top.f = pFF * std::exp(-2 * x - m) + (pFG != 0.0 ? pFG * std::exp(-m) : 0.0);
  top.g = (pGG != 0.0 ? pGG * std::exp(-m) : 0.0) + pGF * std::exp(-2 * x - m);
  top.e = base.e + t.w * layer.thickness + x + m;
  const double n = std::max(std::fabs(top.f), std::fabs(top.g));
  if (n > 0.0 && std::isfinite(n)) {
    top.f /= n;
    top.g /= n;
    top.e += std::log(n);
  }
  return top;
}

// F / F_top and G / F_top at height s above the layer's base.
GeneralDepthFactors withinLayer(const GeneralLayerShape& layer, const GeneralLayerTerm& t, double s) {
  s = std::clamp(s, 0.0, layer.thickness);
  const double d = layer.thickness - s;
  const double em = std::expm1(-2 * t.w * s);
  const double c = 1 + em / 2, sh = -em / 2;
  const double half = layer.decay / 2;
  const double head = std::exp(-(t.w - half) * d) * (t.weightF * (c + t.a * sh) + t.weightG * t.cHead * sh);
  const double psi = std::exp(-(t.w + half) * d) * (t.weightG * (c - t.a * sh) + t.weightF * t.cPsi * sh);
  return {head, psi};
}

}  // namespace

GeneralGeometry generalGeometry(const ProblemDefinition& p) {
  GeneralGeometry g;
  g.length = p.domainLength;
  g.wave = kPi / g.length;
  const std::vector<GeneralLayer>& layers = p.general.layers;
  g.layers.resize(layers.size());
  double base = 0.0;
  // Bottom layer first, as each base is the sum of the thicknesses beneath it. Thicknesses 10, 20,
  // 30 from the top give bases 50, 30, 0 and a top of 60.
  for (size_t j = layers.size(); j-- > 0;) {
    GeneralLayerShape& shape = g.layers[j];
    shape.base = base;
    shape.thickness = layers[j].thickness;
    shape.kx = layers[j].kx;
    shape.kz = layers[j].kz;
    shape.decay = layers[j].decay;
    shape.porosity = layers[j].porosity > 0.0f ? layers[j].porosity : p.porosity;
    base += shape.thickness;
  }
  g.top = base;
  return g;
}

int generalLayerAt(const GeneralGeometry& geometry, double z) {
  const int count = static_cast<int>(geometry.layers.size());
  for (int j = 0; j < count; ++j)
    if (z > geometry.layers[j].base) return j;
  return count - 1;
}

GeneralConductivity generalConductivity(const GeneralGeometry& geometry, double z) {
  const GeneralLayerShape& layer = geometry.layers[generalLayerAt(geometry, z)];
  // Depth beneath the layer's own top, where kx and kz are given; a point above the section gets
  // the top values.
  const double d = std::max(0.0, layer.base + layer.thickness - z);
  const double fall = layer.decay == 0.0 ? 1.0 : std::exp(-layer.decay * d);
  return {layer.kx * fall, layer.kz * fall, layer.decay};
}

// l must be at least 1: at l = 0 a layer without decay has w = 0, and a, cHead and cPsi divide by
// it.
GeneralTerm generalTerm(const GeneralGeometry& geometry, double coefficient, int l) {
  GeneralTerm term;
  term.c = coefficient;
  term.k = l * geometry.wave;
  const double k = term.k;
  const size_t count = geometry.layers.size();
  term.layers.resize(count);
  std::vector<ScaledPair> bases(count);
  // Starts as F = 1, G = 0: the closed base. The size of F is free, since the weights divide by F
  // at the top.
  ScaledPair state;
  for (size_t j = count; j-- > 0;) {
    const GeneralLayerShape& layer = geometry.layers[j];
    GeneralLayerTerm& t = term.layers[j];
    const double mu2 = layer.kx / layer.kz * k * k;
    t.w = std::sqrt(layer.decay * layer.decay / 4 + mu2);
    t.a = layer.decay / (2 * t.w);
    t.cHead = k / (layer.kz * t.w);
    t.cPsi = layer.kx * k / t.w;
    bases[j] = state;
    state = acrossLayer(layer, t, state);
  }
  // A second pass, because the weights need F at the section's top, known only once all layers are
  // crossed. The exponents are subtracted before exp is taken, so large ones cancel. In a single
  // layer without decay and with w T = 20, weightF is about 2 and c about 0.5, so the head factor
  // at the top is 1.
  for (size_t j = 0; j < count; ++j) {
    const GeneralLayerShape& layer = geometry.layers[j];
    GeneralLayerTerm& t = term.layers[j];
    const double grow = bases[j].e - state.e + t.w * layer.thickness;
    const double x = layer.decay * layer.thickness / 2;
    t.weightF = bases[j].f == 0.0 ? 0.0 : bases[j].f / state.f * std::exp(grow - x);
    t.weightG = bases[j].g == 0.0 ? 0.0 : bases[j].g / state.f * std::exp(grow + x);
  }
  return term;
}

GeneralDepthFactors generalDepthFactors(const GeneralTerm& term, const GeneralGeometry& geometry, double z,
                                        int layer) {
  const GeneralLayerShape& shape = geometry.layers[static_cast<size_t>(layer)];
  return withinLayer(shape, term.layers[static_cast<size_t>(layer)], z - shape.base);
}

bool generalSeriesEndsAfter(const GeneralSeries& series, int l, const GeneralDepthFactors& d) {
  // tailBound[l] is B_(l+1), as the array starts at l = 1. Past its end nothing is left, so the
  // bound is 0.
  const double bound = static_cast<size_t>(l) < series.tailBound.size() ? series.tailBound[l] : 0.0;
  // The sum of 1 / m^2 over m > l is below 1 / l. With B = 2 and l = 100 at most 0.02 is left,
  // before the depth factor.
  const double rest = bound / l;
  return rest * std::fabs(d.head) <= kHeadTolerance * series.headScale &&
         rest * std::fabs(d.psi) <= kPsiTolerance * series.psiScale;
}

GeneralSeries generalSeries(const ProblemDefinition& problem, int leastTerms) {
  GeneralSeries series;
  series.geometry = generalGeometry(problem);
  GeneralGeometry& g = series.geometry;
  const ProfileCoefficients c = profileCoefficients(topProfile(problem), kGeneralMostTerms);
  g.h0 = c.mean;
  double squares = 0.0;
  for (double v : c.cosine) squares += v * v;
  series.headScale = std::sqrt(squares / 2);
  series.tailBound.assign(c.cosine.size(), 0.0);
  double most = 0.0;
  // Backwards, so that one running maximum serves each tail. Coefficients 3, 1, 0.2 weigh 3, 4,
  // 1.8 and give bounds 4, 4, 1.8.
  for (size_t t = c.cosine.size(); t-- > 0;) {
    const double l = static_cast<double>(t + 1);
    most = std::max(most, std::fabs(c.cosine[t]) * l * l);
    series.tailBound[t] = most;
  }
  // Parseval along each layer's top: the psi scale from the terms so far. The terms
  // grow in chunks until every layer's top stops within them.
  const size_t layers = g.layers.size();
  std::vector<double> psiSquares(layers, 0.0);
  // The depth factors along each layer's top, each term's once: [l - 1][layer].
  std::vector<GeneralDepthFactors> tops;
  std::vector<int> stops(layers, 0);  // the first l after which the layer's top may stop; 0 none yet
  while (static_cast<int>(series.terms.size()) < kGeneralMostTerms) {
    const int from = static_cast<int>(series.terms.size());
    const int to = std::min(kGeneralMostTerms, from + kTermChunk);
    for (int l = from + 1; l <= to; ++l) {
      series.terms.push_back(generalTerm(g, c.cosine[static_cast<size_t>(l - 1)], l));
      for (size_t j = 0; j < layers; ++j) {
        tops.push_back(withinLayer(g.layers[j], series.terms.back().layers[j], g.layers[j].thickness));
        const double psi = series.terms.back().c * tops.back().psi;
        // One value that is not finite would spoil the layer's sum, and with it the scale that all
        // layers share.
        if (std::isfinite(psi)) psiSquares[j] += psi * psi;
      }
    }
    series.psiScale = 0.0;
    for (double s : psiSquares) series.psiScale = std::max(series.psiScale, std::sqrt(s / 2));
    // The scales only grow as terms come in, so a stop found stays one.
    int needed = 0;
    for (size_t j = 0; j < layers; ++j) {
      // Starts again from l = 1 for a layer without a stop, since a larger psiScale may now accept
      // an earlier term.
      for (int l = 1; stops[j] == 0 && l <= to; ++l)
        if (generalSeriesEndsAfter(series, l, tops[static_cast<size_t>(l - 1) * layers + j])) stops[j] = l;
      needed = stops[j] == 0 ? to + 1 : std::max(needed, stops[j]);
      if (needed > to) break;
    }
    if (needed <= to) {
      // The slowest layer decides: stops at 12, 40 and 25 keep 40 terms. psiScale still counts the
      // terms dropped here.
      series.terms.resize(static_cast<size_t>(needed));
      break;
    }
  }
  const int least = std::min(leastTerms, kGeneralMostTerms);
  for (int l = static_cast<int>(series.terms.size()) + 1; l <= least; ++l)
    series.terms.push_back(generalTerm(g, c.cosine[static_cast<size_t>(l - 1)], l));
  return series;
}

}  // namespace quorlan
