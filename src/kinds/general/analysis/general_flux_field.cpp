// The general section's flux from its own series (solvers/general_terms.h), with
// each layer's conductivities and porosity:
//   qx = -Kx dh/dx = Kx sum c k F sin(k x),   qz = -Kz dh/dz = -sum c k G cos(k x),
// and their derivatives, with dKx/dz = A Kx in a decaying layer and G' = Kx k F.
// Near the top, where the kept terms have not converged, the rest of the series
// is added in closed form (general_top_tail.h).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/flux_kinds.h"
#include "analysis/section_field.h"
#include "analysis/series_term.h"
#include "kinds/general/analysis/general_top_tail.h"
#include "kinds/general/model/general_water_table.h"
#include "kinds/general/solvers/general_terms.h"

namespace quorlan::kinds::general {

namespace {

using analysis::FluxJacobian;
using analysis::SeriesPoint;
using analysis::Vector2;

// A term whose depth factors have both fallen below this is left out with all
// after it: far below what the integrator's step control sees.
constexpr double kNegligible = 1e-13;

struct Sums {
  double head = 0.0, stream = 0.0;  // sum c F cos, sum c G sin
  double fSin = 0.0, gCos = 0.0;    // sum c k F sin, sum c k G cos
  double fCos2 = 0.0, gSin2 = 0.0;  // sum c k^2 F cos, sum c k^2 G sin
};

// Where the kept terms' last one has fallen below e^(-this) the series has
// converged and needs no tail. The tail ends there, within the top layer: its
// base lies deeper (so the terms left out never feel it, and the flux runs on
// across the interface without a step).
constexpr double kTailNeeded = 40.0;
// With a decay the tail's depth factors hold where A / (2 r k) is small for the
// terms left out, and e^(A d / 2) stays near 1 where it is used: A d is at most
// this there (beyond it its model terms would cancel each other's digits away).
constexpr double kTailDecayDepth = 2.0;
// r pi d / L at the top itself, where the tail's sums are infinite at a kink.
constexpr double kSmallestDepth = 1e-12;

// A kink's weight with the cosine and sine of its angle and of half of it.
struct KinkAngles {
  double weight, cosA, sinA, cosHalf, sinHalf;
};

// The top layer's tail (general_top_tail.h): its kinks, each kept term's kink
// coefficient, and the layer's constants.
struct TopTail {
  std::vector<KinkAngles> kinks;
  std::vector<double> model;  // [l - 1]: the kinks' part of c_l
  double r = 1.0;             // sqrt(Kx / Kz)
  double kz = 1.0;
  double decay = 0.0;
  double length = 1.0;
};

// The terms the tail needs (none: no tail): enough that it ends within the top
// layer, and, with a decay, that it ends above A d = kTailDecayDepth and leaves
// out only terms with r k above 10 A (kGeneralMostTerms at most).
int tailTerms(const GeneralGeometry& g) {
  if (g.layers.empty()) return 0;
  const GeneralLayerShape& top = g.layers.front();
  const double rk = std::sqrt(top.kx / top.kz) * g.wave;  // r k_1
  double needed = kTailNeeded / (rk * top.thickness);
  if (top.decay > 0.0) needed = std::max(needed, kTailNeeded * top.decay / (kTailDecayDepth * rk));
  needed = std::ceil(needed);
  return needed >= 1.0 && needed <= kGeneralMostTerms ? static_cast<int>(needed) : 0;
}

// None for a smoothed water table (its coefficients fall faster than the kinks')
// and where tailTerms() asks for more terms than the series keeps.
std::optional<TopTail> topTailOf(const ProblemDefinition& p, const GeneralSeries& series) {
  const TopProfile profile = topProfile(p);
  const GeneralGeometry& g = series.geometry;
  if (profile.smoothing > 0.0 || g.layers.empty() || series.terms.empty()) return std::nullopt;
  const GeneralLayerShape& top = g.layers.front();
  TopTail tail;
  tail.r = std::sqrt(top.kx / top.kz);
  tail.kz = top.kz;
  tail.decay = top.decay;
  tail.length = g.length;
  const int needed = tailTerms(g);
  if (needed == 0 || static_cast<int>(series.terms.size()) < needed) return std::nullopt;
  const std::vector<ProfileKink> kinks = profileKinks(profile);
  if (kinks.empty()) return std::nullopt;
  for (const ProfileKink& k : kinks)
    tail.kinks.push_back({k.weight, std::cos(k.angle), std::sin(k.angle), std::cos(k.angle / 2), std::sin(k.angle / 2)});
  for (size_t t = 0; t < series.terms.size(); ++t)
    tail.model.push_back(kinkCoefficient(kinks, static_cast<int>(t + 1), series.terms[t].k));
  return tail;
}

class GeneralSeriesSource : public analysis::SectionSeriesSource {
 public:
  GeneralSeriesSource(GeneralSeries series, std::optional<TopTail> tail)
      : series_(std::move(series)), tail_(std::move(tail)) {
    // Each layer's terms side by side, as the sums read them.
    byLayer_.resize(series_.geometry.layers.size());
    for (size_t j = 0; j < byLayer_.size(); ++j)
      for (const GeneralTerm& term : series_.terms) {
        const GeneralLayerTerm& t = term.layers[j];
        byLayer_[j].push_back({term.c, term.k, t.w, t.a, t.cHead, t.cPsi, t.weightF, t.weightG,
                               std::exp(-2 * t.w * series_.geometry.layers[j].thickness)});
      }
  }

  SeriesPoint evaluate(double x, double z) const override {
    const Point p = at(x, z, true);
    SeriesPoint out;
    out.head = series_.geometry.h0 + p.sums.head;
    out.stream = -p.sums.stream;
    out.dhdx = -p.sums.fSin;
    out.dhdz = p.sums.gCos / p.k.kz;
    out.d2hdx2 = -p.sums.fCos2;
    out.d2hdxdz = -p.sums.gSin2 / p.k.kz;
    return out;
  }

  Vector2 flux(double x, double z) const override {
    const Point p = at(x, z, false);
    return {p.k.kx * p.sums.fSin, -p.sums.gCos};
  }

  FluxJacobian fluxJacobian(double x, double z) const override {
    const Point p = at(x, z, true);
    const double qx = p.k.kx * p.sums.fSin;
    const double dqxdx = p.k.kx * p.sums.fCos2;
    return {dqxdx, p.k.decay * qx + p.k.kx / p.k.kz * p.sums.gSin2, p.sums.gSin2, -dqxdx};
  }

  // With the tail the flux has converged up to the top: no ripples to see through.
  double shortestWavelength() const override {
    if (tail_) return 0.0;
    return 2 * series_.geometry.length / static_cast<double>(std::max<size_t>(series_.terms.size(), 1));
  }

  double porosityAt(double z) const override {
    return series_.geometry.layers[static_cast<size_t>(generalLayerAt(series_.geometry, z))].porosity;
  }

 private:
  struct Point {
    Sums sums;
    GeneralConductivity k;
  };
  struct LayerTerm {
    double c, k, w, a, cHead, cPsi, weightF, weightG;
    double topBase;  // e^(-2 w T), e at the layer's top
  };

  Point at(double x, double z, bool all) const {
    const GeneralGeometry& g = series_.geometry;
    z = std::clamp(z, 0.0, g.top);
    const int layer = generalLayerAt(g, z);
    const GeneralLayerShape& shape = g.layers[static_cast<size_t>(layer)];
    Point p;
    p.k = generalConductivity(g, z);
    const double s = std::clamp(z - shape.base, 0.0, shape.thickness);
    const double d = shape.thickness - s;
    const double theta = g.wave * x;
    const double stepCos = std::cos(theta), stepSin = std::sin(theta);
    double cosine = stepCos, sine = stepSin;
    // Without decay w grows with l: the exponentials go on by constant ratios.
    const bool plain = shape.decay == 0.0;
    const std::vector<LayerTerm>& terms = byLayer_[static_cast<size_t>(layer)];
    const double w1 = terms.empty() ? 0.0 : terms[0].w;
    const double belowRatio = std::exp(-w1 * d), baseRatio = std::exp(-2 * w1 * s);
    double below = belowRatio, base = baseRatio;
    // Local sums, which the compiler keeps in registers.
    double head = 0.0, stream = 0.0, fSin = 0.0, gCos = 0.0, fCos2 = 0.0, gSin2 = 0.0;
    const double half = shape.decay / 2;
    const double decayBelow = std::exp(-shape.decay * d);  // e2 / e1
    // The tail's model terms, q^l with q = e^(-r pi d / L), taken off the kept ones.
    const bool tailed = layer == 0 && tail_ && tail_->r * std::numbers::pi * d / g.length *
                                                       static_cast<double>(terms.size()) < kTailNeeded;
    // At the top itself the flux is infinite at a kink; just below it, finite.
    const double eps = tailed ? std::max(tail_->r * std::numbers::pi * d / g.length, kSmallestDepth) : 0.0;
    const double modelRatio = std::exp(-eps);
    const double modelF = tailed ? std::exp(half * d) : 0.0;
    const double modelG = tailed ? tail_->kz * tail_->r * std::exp(-half * d) : 0.0;
    double model = modelRatio;
    size_t index = 0;
    for (const LayerTerm& lt : terms) {
      double e1, e2, e;
      if (plain) {
        e1 = e2 = below;
        e = base;
        below *= belowRatio;
        base *= baseRatio;
        // Never through the subnormal numbers, which are slow and change nothing here.
        if (base < 1e-200) base = 0.0;
        if (below < 1e-200) below = 0.0;
      } else if (d == 0.0) {  // along the layer's top, where the budget looks
        e1 = e2 = 1.0;
        e = lt.topBase;
      } else {
        e1 = std::exp(-(lt.w - half) * d);
        e2 = e1 * decayBelow;
        e = std::exp(-2 * lt.w * s);
      }
      const double c = (1 + e) / 2, sh = (1 - e) / 2;
      const double f = e1 * (lt.weightF * (c + lt.a * sh) + lt.weightG * lt.cHead * sh);
      const double gg = e2 * (lt.weightG * (c - lt.a * sh) + lt.weightF * lt.cPsi * sh);
      if (f < kNegligible && gg < kNegligible * lt.cPsi) break;
      const double k = lt.k;
      const double exactF = lt.c * f, exactG = lt.c * gg;  // the head and psi take the kept terms
      double cf = exactF, cg = exactG;
      if (tailed) {
        const double cm = tail_->model[index] * model;
        cf -= cm * modelF;
        cg -= cm * modelG;
        model *= modelRatio;
      }
      ++index;
      fSin += k * cf * sine;
      gCos += k * cg * cosine;
      if (all) {
        head += exactF * cosine;
        stream += exactG * sine;
        fCos2 += k * k * cf * cosine;
        gSin2 += k * k * cg * sine;
      }
      analysis::advanceAngle(cosine, sine, stepCos, stepSin);
    }
    if (tailed) {
      // The model's whole sum (general_top_tail.h): cos(l a_j) sin(l a) is half
      // sin(l (a + a_j)) + sin(l (a - a_j)), and the like.
      double sinOverL = 0.0, cosOverL = 0.0, cosines = 0.0, sines = 0.0;
      const double gap = -std::expm1(-eps);
      const double cosHalf = std::cos(theta / 2), sinHalf = std::sin(theta / 2);
      for (const KinkAngles& kink : tail_->kinks) {
        const double cosAcross = stepCos * kink.cosA, sinAcross = stepSin * kink.sinA;
        const double sinCos = stepSin * kink.cosA, cosSin = stepCos * kink.sinA;
        const double halfSinCos = sinHalf * kink.cosHalf, halfCosSin = cosHalf * kink.sinHalf;
        const AngleParts plus{cosAcross - sinAcross, sinCos + cosSin, halfSinCos + halfCosSin};
        const AngleParts minus{cosAcross + sinAcross, sinCos - cosSin, halfSinCos - halfCosSin};
        const HarmonicSums both = harmonicSumsOfPair(modelRatio, gap, plus, minus);
        const double w = kink.weight / 2;
        cosOverL += w * both.cosOverL;
        sinOverL += w * both.sinOverL;
        cosines += w * both.cos;
        sines += w * both.sin;
      }
      // At the sides the sines' sums vanish (their terms do): taken exactly, as
      // rounding there would be weighed by the sums' steepness at the corners.
      if (x <= 0.0 || x >= g.length) sinOverL = sines = 0.0;
      const double perWave = g.length / std::numbers::pi;  // 1 / k = perWave / l
      fSin += modelF * perWave * sinOverL;
      gCos += modelG * perWave * cosOverL;
      if (all) {
        fCos2 += modelF * cosines;
        gSin2 += modelG * sines;
      }
    }
    p.sums = {head, stream, fSin, gCos, fCos2, gSin2};
    return p;
  }

  GeneralSeries series_;
  std::optional<TopTail> tail_;
  std::vector<std::vector<LayerTerm>> byLayer_;
};

std::optional<std::string> refusal(const ProblemDefinition&) {
  return std::nullopt;  // the layers' conductivities are the calculation's checks
}

// The grid's terms, at least and at most these many (more where a thin top layer
// needs them for the tail): below the top they have converged within a few of the
// last term's wavelengths, and the tail takes the rest near the top. Without it
// (a smoothed water table) the budget averages over that wavelength (its scan of
// the top costs the square of the count).
constexpr int kLeastAnalysisTerms = 256;
constexpr size_t kMostAnalysisTerms = 1024;

std::unique_ptr<analysis::FlowField> prepare(const ProblemDefinition& p) {
  const int forTail = tailTerms(generalGeometry(p));
  GeneralSeries series = generalSeries(p, std::max(kLeastAnalysisTerms, forTail));
  const size_t most = std::max(kMostAnalysisTerms, static_cast<size_t>(forTail));
  if (series.terms.size() > most) series.terms.resize(most);
  const double top = series.geometry.top;
  std::optional<TopTail> tail = topTailOf(p, series);
  return std::make_unique<analysis::SectionField>(
      p, top, std::make_shared<const GeneralSeriesSource>(std::move(series), std::move(tail)));
}

}  // namespace

const analysis::FluxKind& fluxKind() {
  static const analysis::FluxKind kind{refusal, prepare};
  return kind;
}

}  // namespace quorlan::kinds::general
