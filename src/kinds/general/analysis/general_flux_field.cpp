// The general section's flux from its own series (solvers/general_terms.h), with
// each layer's conductivities and porosity:
//   qx = -Kx dh/dx = Kx sum c k F sin(k x),   qz = -Kz dh/dz = -sum c k G cos(k x),
// and their derivatives, with dKx/dz = A Kx in a decaying layer and G' = Kx k F.
#include <algorithm>
#include <cmath>

#include "analysis/flux_kinds.h"
#include "analysis/section_field.h"
#include "analysis/series_term.h"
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

class GeneralSeriesSource : public analysis::SectionSeriesSource {
 public:
  explicit GeneralSeriesSource(GeneralSeries series) : series_(std::move(series)) {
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

  double shortestWavelength() const override {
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
      const double cf = lt.c * f, cg = lt.c * gg;
      fSin += k * cf * sine;
      gCos += k * cg * cosine;
      if (all) {
        head += cf * cosine;
        stream += cg * sine;
        fCos2 += k * k * cf * cosine;
        gSin2 += k * k * cg * sine;
      }
      analysis::advanceAngle(cosine, sine, stepCos, stepSin);
    }
    p.sums = {head, stream, fSin, gCos, fCos2, gSin2};
    return p;
  }

  GeneralSeries series_;
  std::vector<std::vector<LayerTerm>> byLayer_;
};

std::optional<std::string> refusal(const ProblemDefinition&) {
  return std::nullopt;  // the layers' conductivities are the calculation's checks
}

// The grid's terms, at least and at most these many: below the top they have
// converged within a few of the last term's wavelengths, and along it the budget
// averages over that wavelength (its scan of the top costs the square of the count).
constexpr int kLeastAnalysisTerms = 256;
constexpr size_t kMostAnalysisTerms = 1024;

std::unique_ptr<analysis::FlowField> prepare(const ProblemDefinition& p) {
  GeneralSeries series = generalSeries(p, kLeastAnalysisTerms);
  if (series.terms.size() > kMostAnalysisTerms) series.terms.resize(kMostAnalysisTerms);
  const double top = series.geometry.top;
  return std::make_unique<analysis::SectionField>(
      p, top, std::make_shared<const GeneralSeriesSource>(std::move(series)));
}

}  // namespace

const analysis::FluxKind& fluxKind() {
  static const analysis::FluxKind kind{refusal, prepare};
  return kind;
}

}  // namespace quorlan::kinds::general
