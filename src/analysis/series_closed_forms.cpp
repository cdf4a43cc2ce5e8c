#include "analysis/series_closed_forms.h"

#include <array>
#include <cmath>
#include "model/plane_geometry.h"

namespace quorlan::analysis {

namespace {

// Where a complement of w is smaller than this the sums' logarithm and pole are
// taken at this distance: the corners of the top, where the flux is infinite.
constexpr double kSmallestComplement = 1e-300;
// Below this |w|^m the shifted form w^-m (atanh w - polynomial) would lose more
// than two digits to cancellation; its power series converges fast enough there.
constexpr double kShiftedSeriesBelow = 1e-2;
constexpr double kNegligibleTerm = 1e-18;

Complex exp(Complex s) {
  const double r = std::exp(s.real());
  return {r * std::cos(s.imag()), r * std::sin(s.imag())};
}

// The principal logarithm, its real part from |z|^2 where that neither underflows
// nor overflows.
Complex log(Complex z) {
  const double norm = std::norm(z);
  const double real = norm > 1e-290 && norm < 1e290 ? 0.5 * std::log(norm) : std::log(std::abs(z));
  return {real, std::atan2(z.imag(), z.real())};
}

Complex guarded(Complex complement) {
  return std::abs(complement) < kSmallestComplement ? Complex(kSmallestComplement, 0.0) : complement;
}

// B_2j / (2j + 1)! for j = 1 .. 15: Li2(w) = u - u^2/4 + sum_j c_j u^(2j+1) with
// u = -ln(1 - w), convergent for |u| < 2 pi (Abramowitz and Stegun, 1964, 27.7).
std::array<double, 15> bernoulliCoefficients() {
  const double numerator[15] = {1.0,       -1.0,         1.0,         -1.0,          5.0,
                                -691.0,    7.0,          -3617.0,     43867.0,       -174611.0,
                                854513.0,  -236364091.0, 8553103.0,   -23749461029.0, 8615841276005.0};
  const double denominator[15] = {6.0,   30.0,  42.0, 30.0, 66.0,   2730.0, 6.0,    510.0,
                                  798.0, 330.0, 138.0, 2730.0, 6.0, 870.0,  14322.0};
  std::array<double, 15> c{};
  double factorial = 1.0;  // (2j + 1)!
  for (int j = 1; j <= 15; ++j) {
    factorial *= (2.0 * j) * (2.0 * j + 1);
    c[j - 1] = numerator[j - 1] / denominator[j - 1] / factorial;
  }
  return c;
}

Complex dilogarithmSeries(Complex u) {
  static const std::array<double, 15> c = bernoulliCoefficients();
  const Complex u2 = u * u;
  Complex sum = 0.0;
  for (int j = 14; j >= 0; --j) sum = sum * u2 + c[j];
  return u - 0.25 * u2 + u * u2 * sum;
}

Complex atanhOf(const UnitDiscPoint& p) {
  return 0.5 * log(guarded(p.onePlusW) / guarded(p.oneMinusW));
}

Complex oneMinusWSquared(const UnitDiscPoint& p) {
  return guarded(p.oneMinusW) * guarded(p.onePlusW);
}

}  // namespace

UnitDiscPoint unitDiscPoint(Complex s) {
  // With s = a + i b: 1 - w = -(e^a - 1) cos b + 2 sin^2(b/2) - i e^a sin b and
  // 1 + w = (e^a - 1) cos b + 2 cos^2(b/2) + i e^a sin b, each free of cancellation.
  const double a = s.real(), halfB = 0.5 * s.imag();
  const double halfSine = std::sin(halfB), halfCosine = std::cos(halfB);
  const double cosine = (halfCosine - halfSine) * (halfCosine + halfSine);
  const double sine = 2 * halfSine * halfCosine;
  const double growth = std::expm1(a), r = 1 + growth;
  UnitDiscPoint p;
  p.s = s;
  p.cosine = cosine;
  p.sine = sine;
  p.w = {r * cosine, r * sine};
  p.oneMinusW = {2 * halfSine * halfSine - growth * cosine, -r * sine};
  p.onePlusW = {2 * halfCosine * halfCosine + growth * cosine, r * sine};
  return p;
}

Complex dilogarithm(Complex w, Complex oneMinusW, Complex logW) {
  if (w == 0.0) return 0.0;
  if (w.real() <= 0.5) return dilogarithmSeries(-log(oneMinusW));
  // Li2(w) = pi^2/6 - ln(w) ln(1 - w) - Li2(1 - w), where ln(1 - (1 - w)) = ln w.
  const Complex reflected = oneMinusW == 0.0 ? Complex(0.0) : logW * log(oneMinusW);
  return kPi * kPi / 6 - reflected - dilogarithmSeries(-logW);
}

PowerSums oddInverseSquares(const UnitDiscPoint& p, bool values) {
  PowerSums sums;
  sums.first = atanhOf(p);
  if (values) {
    // chi_2(w) = (Li2(w) - Li2(-w)) / 2.
    const Complex negativeLog = p.s - Complex(0.0, kPi);
    sums.value = 0.5 * (dilogarithm(p.w, p.oneMinusW, p.s) - dilogarithm(-p.w, p.onePlusW, negativeLog));
    sums.second = p.w / oneMinusWSquared(p);
  }
  return sums;
}

PowerSums evenInverseSquares(const UnitDiscPoint& p, bool values) {
  PowerSums sums;
  sums.first = -0.5 * log(oneMinusWSquared(p));
  if (values) {
    const Complex w2 = p.w * p.w;
    Complex log2 = 2.0 * p.s;
    if (log2.imag() > kPi) log2 -= Complex(0.0, 2 * kPi);
    sums.value = 0.25 * dilogarithm(w2, p.oneMinusW * p.onePlusW, log2);
    sums.second = w2 / oneMinusWSquared(p);
  }
  return sums;
}

PowerSums shiftedInverseSquares(const UnitDiscPoint& p, int m, bool values) {
  // With T- = sum_k w^k / (k - m) and T+ = sum_k w^k / (k + m) over the k of the
  // family (k - m and k + m odd):
  //   T- = w^m atanh(w) - sum_{i odd < m} w^(m - i) / i,
  //   T+ = w^-m (atanh(w) - sum_{j odd <= m} w^j / j) = sum_{j odd > m} w^(j - m) / j.
  const Complex w = p.w, w2 = w * w;
  const Complex atanh = atanhOf(p);
  const Complex wm = exp(static_cast<double>(m) * p.s);  // w^m
  Complex below = 0.0;  // sum_{i odd < m} w^(m - i) / i
  Complex power = m % 2 == 0 ? w : w2;
  for (int q = m % 2 == 0 ? 1 : 2; q <= m - 1; q += 2, power *= w2) below += power / static_cast<double>(m - q);
  const Complex minus = wm * atanh - below;
  Complex plus = 0.0;
  const int first = m % 2 == 0 ? m + 1 : m + 2;  // the first odd j = k + m
  if (std::abs(wm) >= kShiftedSeriesBelow) {
    Complex head = 0.0;
    Complex wj = w;
    for (int j = 1; j < first; j += 2, wj *= w2) head += wj / static_cast<double>(j);
    plus = (atanh - head) / wm;
  } else {
    Complex wq = first - m == 1 ? w : w2;
    for (int j = first;; j += 2, wq *= w2) {
      const Complex term = wq / static_cast<double>(j);
      plus += term;
      if (std::abs(term) <= kNegligibleTerm * std::abs(plus)) break;
    }
  }
  PowerSums sums;
  sums.first = -0.5 * (minus + plus);
  if (values) {
    const double half = 0.5 * m;
    sums.value = -(minus - plus) / (2.0 * m);
    sums.second = -(m % 2 == 0 ? w : w2) / oneMinusWSquared(p) - half * (minus - plus);
  }
  return sums;
}

}  // namespace quorlan::analysis
