#include "analysis/section_series.h"

#include <algorithm>
#include <cmath>

#include "analysis/series_closed_forms.h"
#include "analysis/series_lanes.h"
#include "analysis/series_term.h"
#include "model/plane_geometry.h"

namespace quorlan::analysis {

namespace {

// A term's rest c_k (C_k - E_k) is at most c_k e^(-kappa_k (z + D)); past this
// factor what is left is below 1e-12 of the field, far below any step tolerance
// of the integrator, so the stop neither shows nor upsets the step control.
// e^-27.7 is just below it.
constexpr double kNegligibleDepthFactor = 1e-12;
constexpr double kNegligibleExponent = 27.7;
// The rest beta_k of a non-integer relief wave count is summed until the bound of
// what its flux leaves is this fraction of the families' flux scale (over
// |sin theta|, theta = pi x / L: larger only next to the sides).
constexpr double kRestTolerance = 1e-6;
// However shallow the section, no more terms than this are kept: the rest is
// converged for depth / length down to 27.7 / (pi 4096) = 0.0022, and an
// approximation below.
constexpr int kMostTerms = 4096;

int termsForDepth(double wave, double depth) {
  const double terms = std::ceil(kNegligibleExponent / (wave * depth)) + 1;
  return static_cast<int>(std::min(terms, static_cast<double>(kMostTerms)));
}

template <bool kAll>
SeriesPoint sumHomogeneous(const HomogeneousSeries& series, double x, double z) {
  const double a = series.wave, depth = series.depth, length = series.length;
  // The series is even about both sides: a point beyond one is its mirror image,
  // with the odd parts (psi, dh/dx, d2h/dxdz) turned.
  double turn = 1.0;
  if (x < 0.0) x = -x, turn = -1.0;
  if (x > length) x = 2 * length - x, turn = -turn;
  x = std::clamp(x, 0.0, length);
  z = std::clamp(z, 0.0, depth);

  SeriesPoint p;
  p.head = series.h0;
  // The families in closed form with E_k for the depth functions.
  const UnitDiscPoint u = unitDiscPoint(Complex(a * (z - depth), a * x));
  PowerSums sums;
  const auto add = [&](double factor, const PowerSums& family) {
    sums.value += factor * family.value;
    sums.first += factor * family.first;
    sums.second += factor * family.second;
  };
  if (series.oddInverseSquare != 0.0) add(series.oddInverseSquare, oddInverseSquares(u, kAll));
  if (series.evenInverseSquare != 0.0) add(series.evenInverseSquare, evenInverseSquares(u, kAll));
  if (series.shift > 0 && series.shiftAmplitude != 0.0)
    add(series.shiftAmplitude, shiftedInverseSquares(u, series.shift, kAll));
  // sum c_k w^k with w^k = E_k e^(i kappa_k x): each x derivative brings i kappa_k,
  // each z derivative kappa_k.
  p.dhdz = a * sums.first.real();
  p.dhdx = -a * sums.first.imag();
  if constexpr (kAll) {
    p.head += sums.value.real();
    p.stream = -sums.value.imag();
    p.d2hdx2 = -a * a * sums.second.real();
    p.d2hdxdz = -a * a * sums.second.imag();
  }

  // Term by term what the closed forms leave: c_k (C_k - E_k) and c_k (S_k - E_k),
  // with E_k scaled to the top (Toth, 1963, for the depth functions)
  //   C_k - E_k = (e^(-kappa (z + D)) - e^(kappa (z - 3D))) / (1 + e^(-2 kappa D)),
  //   S_k - E_k = -(e^(-kappa (z + D)) + e^(kappa (z - 3D))) / (1 + e^(-2 kappa D)),
  // and beta_k E_k of the rest. Each factor advances by a constant ratio.
  // Two terms at a time, t and t + step, in the two lanes of a vector (every lane
  // operation is the scalar IEEE one, so the sum has the same bits on every
  // machine); the lists are padded with zeros, so a last lone term has a partner
  // that adds nothing.
  const double* scaled = series.depthScaled.data();
  const double* rest = series.restPadded.data();
  const size_t step = series.oddOnly ? 2 : 1;
  const size_t terms = series.coefficient.size(), resting = std::min(series.rest.size(), terms);
  const double stepAngle = a * static_cast<double>(step);
  const double lowerRatio = std::exp(-stepAngle * (z + depth)), deepRatio = std::exp(stepAngle * (z - 3 * depth));
  const double topRatio = std::exp(stepAngle * (z - depth));
  double cosine = u.cosine, sine = u.sine;
  const double stepCosine = step == 2 ? (cosine - sine) * (cosine + sine) : cosine;
  const double stepSine = step == 2 ? 2 * sine * cosine : sine;
  double nextCosine = cosine, nextSine = sine;
  advanceAngle(nextCosine, nextSine, stepCosine, stepSine);
  const double lower0 = std::exp(-a * (z + depth)), deep0 = std::exp(a * (z - 3 * depth));
  const double top0 = std::exp(a * (z - depth));
  Lanes cosines{cosine, nextCosine}, sines{sine, nextSine};
  Lanes lower{lower0, lower0 * lowerRatio}, deep{deep0, deep0 * deepRatio}, top{top0, top0 * topRatio};
  const Lanes pairCosine = both(stepCosine * stepCosine - stepSine * stepSine);
  const Lanes pairSine = both(2 * stepSine * stepCosine);
  const Lanes lowerPair = both(lowerRatio * lowerRatio), deepPair = both(deepRatio * deepRatio);
  const Lanes topPair = both(topRatio * topRatio);
  // The terms' numbers k, exact in doubles; kappa_k = a k.
  Lanes k{1.0, static_cast<double>(1 + step)};
  const Lanes kPair = both(static_cast<double>(2 * step)), wave = both(a);
  LaneSums sum;
  size_t t = 0;
  // The rest's terms first, with their top factor; then only while the depth
  // factor still counts.
  for (; t < resting; t += 2 * step) {
    const Lanes c{scaled[t], scaled[t + step]}, r{rest[t], rest[t + step]};
    sum.add<kAll>(wave * k, c * (lower - deep) + r * top, -c * (lower + deep) + r * top, cosines, sines);
    turnLanes(cosines, sines, pairCosine, pairSine);
    lower *= lowerPair;
    deep *= deepPair;
    top *= topPair;
    k += kPair;
  }
  for (; t < terms && lower[0] >= kNegligibleDepthFactor; t += 2 * step) {
    const Lanes c{scaled[t], scaled[t + step]};
    sum.add<kAll>(wave * k, c * (lower - deep), -c * (lower + deep), cosines, sines);
    turnLanes(cosines, sines, pairCosine, pairSine);
    lower *= lowerPair;
    deep *= deepPair;
    k += kPair;
  }
  sum.addTo<kAll>(p);
  // On the sides themselves the odd parts vanish; the closed forms would leave
  // the rounding of a L there, which their singularity at the top corner magnifies.
  if (x == 0.0 || x == length) turn = 0.0;
  p.stream *= turn;
  p.dhdx *= turn;
  p.d2hdxdz *= turn;
  return p;
}

// c_k / (1 + e^(-2 kappa_k D)), the depth functions' denominator, which depends on
// neither x nor z; the factor advances by its constant ratio as the sum once did,
// so the terms keep their bits.
void scaleForDepth(HomogeneousSeries& series) {
  const size_t step = series.oddOnly ? 2 : 1;
  const double a = series.wave, depth = series.depth;
  const double stepAngle = a * static_cast<double>(step);
  const double ratio = std::exp(-2 * stepAngle * depth);
  double doubleDepth = std::exp(-2 * a * depth);
  // Two steps of zeros past the end: the partner lane of a last lone term.
  series.depthScaled.assign(series.coefficient.size() + 2 * step, 0.0);
  series.restPadded = series.rest;
  series.restPadded.resize(series.coefficient.size() + 2 * step, 0.0);
  for (size_t t = 0; t < series.coefficient.size(); t += step) {
    series.depthScaled[t] = series.coefficient[t] / (1 + doubleDepth);
    doubleDepth *= ratio;
  }
}

}  // namespace

SeriesPoint HomogeneousSeries::evaluate(double x, double z) const {
  return sumHomogeneous<true>(*this, x, z);
}

SeriesPoint HomogeneousSeries::gradient(double x, double z) const {
  return sumHomogeneous<false>(*this, x, z);
}

HomogeneousSeries singleFlowFluxSeries(const ProblemDefinition& problem) {
  // The water table falls from D + s L at the left end to D: its cosine series is
  // D + s L / 2 + sum over odd k of 4 s L / (pi^2 k^2) cos(k pi x / L)
  // (Domenico and Palciauskas, 1973).
  const double length = problem.domainLength, depth = problem.domainDepth, slope = problem.slopeOrAmplitude;
  HomogeneousSeries series;
  series.length = length;
  series.depth = depth;
  series.wave = kPi / length;
  series.h0 = depth + slope * length / 2;
  series.oddInverseSquare = 4 * slope * length / (kPi * kPi);
  series.oddOnly = true;
  series.coefficient.resize(static_cast<size_t>(termsForDepth(series.wave, depth)));
  for (size_t t = 0; t < series.coefficient.size(); t += 2) {
    const double k = static_cast<double>(t + 1);
    series.coefficient[t] = series.oddInverseSquare / (k * k);
  }
  scaleForDepth(series);
  return series;
}

HomogeneousSeries multipleFlowFluxSeries(const ProblemDefinition& problem) {
  // The water table D + (H / L) x + A sin(b x), b = 2 pi n / L (Toth, 1963), has the
  // cosine coefficients over 0..L, with m = b L / pi = 2n,
  //   c_k = 2 H ((-1)^k - 1) / (pi^2 k^2) + (2 A m / pi) (1 - (-1)^k cos(m pi)) / (m^2 - k^2),
  // the second 0 (its limit) where m = k.
  const double length = problem.domainLength, depth = problem.domainDepth;
  const double rise = problem.rightHead, amplitude = problem.slopeOrAmplitude;
  const double m = 2.0 * static_cast<double>(problem.sineWaveCount);
  HomogeneousSeries series;
  series.length = length;
  series.depth = depth;
  series.wave = kPi / length;
  const double bl = kPi * m;  // b L
  series.h0 = depth + rise / 2 + (bl == 0.0 ? 0.0 : amplitude * (1 - std::cos(bl)) / bl);
  const double relief = 2 * amplitude * m / kPi;
  const double cosine = std::cos(bl);
  const auto coefficient = [&](int k) {
    const double kk = static_cast<double>(k) * k;
    const double sign = k % 2 == 0 ? 1.0 : -1.0;
    const double regional = 2 * rise * (sign - 1) / (kPi * kPi * kk);
    const double denominator = m * m - kk;
    const double wave = denominator == 0.0 ? 0.0 : relief * (1 - sign * cosine) / denominator;
    return regional + wave;
  };
  series.oddInverseSquare = -4 * rise / (kPi * kPi);
  const bool integerWaves = m == std::round(m) && std::fabs(m) < kMostTerms;
  int terms = termsForDepth(series.wave, depth);
  if (integerWaves) {
    // (1 - (-1)^(k + m)) is 2 where k + m is odd and 0 elsewhere.
    series.shift = static_cast<int>(std::fabs(m));
    series.shiftAmplitude = series.shift == 0 ? 0.0 : 2 * relief;
  } else if (std::fabs(m) >= kMostTerms) {
    // Waves finer than the last term the series keeps: every kept coefficient
    // holds only their O(A / m) trace, summed as a rest; the 1/k^2 behaviour the
    // families stand for sets in far beyond.
    series.rest.resize(static_cast<size_t>(terms));
  } else {
    series.oddInverseSquare -= relief * (1 + cosine);
    series.evenInverseSquare = -relief * (1 - cosine);
    // |beta_k| <= 2 |2 A m / pi| m^2 / (k^2 (k^2 - m^2)) falls monotonically past m, so
    // by Abel's summation the flux's rest past N, a sum of beta_k kappa_k cos(k theta)
    // over one parity, is at most a |beta_N| N / |sin theta|: N is taken where
    // |beta_N| N is kRestTolerance of the families' scale.
    const double scale = std::fabs(series.oddInverseSquare) + std::fabs(series.evenInverseSquare) + 2 * std::fabs(relief);
    const double restTerms = std::ceil(std::cbrt(2 * std::fabs(relief) * m * m / (kRestTolerance * scale)) + std::fabs(m)) + 2;
    const int count = static_cast<int>(std::min(restTerms, static_cast<double>(kMostTerms)));
    terms = std::max(terms, count);
    series.rest.resize(static_cast<size_t>(count));
  }
  series.coefficient.resize(static_cast<size_t>(terms));
  for (int k = 1; k <= terms; ++k) series.coefficient[static_cast<size_t>(k - 1)] = coefficient(k);
  for (size_t t = 0; t < series.rest.size(); ++t) {
    const double k = static_cast<double>(t + 1);
    const double family = (t % 2 == 0 ? series.oddInverseSquare : series.evenInverseSquare) / (k * k);
    series.rest[t] = series.coefficient[t] - family;
  }
  scaleForDepth(series);
  return series;
}

}  // namespace quorlan::analysis
