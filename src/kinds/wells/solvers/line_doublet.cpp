#include "kinds/wells/solvers/line_doublet.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace quorlan {

namespace {

constexpr double kFarRadius = kLineDoubletFarRadius;

const Complex kTwoPiI(0.0, 2.0 * std::numbers::pi);

// The coefficients of q and of the far-field moments for mu = sum a_n Z^n: from
// integral_-1^1 (d^n - Z^n) / (d - Z) dd = sum_(k even < n) 2 / (k + 1) Z^(n-1-k), and
// integral_-1^1 d^(n+m) dd = 2 / (n + m + 1) for n + m even, zero otherwise.
void completeCoefficients(LineDoubletCoefficients& c) {
  const int p = c.order;
  c.rest.fill(0.0);
  for (int n = 1; n <= p; ++n)
    for (int k = 0; k <= n - 1; k += 2) c.rest[static_cast<size_t>(n - 1 - k)] += c.strength[static_cast<size_t>(n)] * 2.0 / (k + 1);
  for (int m = 0; m < kLineDoubletFarTerms; ++m) {
    double sum = 0.0;
    for (int n = (m % 2 == 0 ? 0 : 1); n <= p; n += 2) sum += c.strength[static_cast<size_t>(n)] * 2.0 / (n + m + 1);
    c.moments[static_cast<size_t>(m)] = sum;
  }
}

// The value and the derivative of sum c_n Z^n over the first count coefficients,
// by Horner's rule.
template <size_t N>
void polynomial(const std::array<double, N>& c, int count, Complex Z, Complex& value, Complex& slope) {
  value = 0.0;
  slope = 0.0;
  for (int n = count; n-- > 0;) {
    slope = slope * Z + value;
    value = value * Z + c[static_cast<size_t>(n)];
  }
}

// An end of the segment is a singular point of the potential (the jump of the
// strength to nothing beyond it): a point there takes the value just beyond it,
// so that a grid node on a vertex stays finite, as a well's does within its radius.
Complex awayFromEnds(Complex Z) {
  constexpr double kNearEnd = 1e-9;
  if (std::abs(Z - 1.0) < kNearEnd) return Complex(1.0 + kNearEnd, 0.0);
  if (std::abs(Z + 1.0) < kNearEnd) return Complex(-1.0 - kNearEnd, 0.0);
  return Z;
}

}  // namespace

LineDoublet::LineDoublet(Complex z1, Complex z2, int order)
    : z1_(z1), z2_(z2), mid_(0.5 * (z1 + z2)), half_(0.5 * (z2 - z1)), order_(order) {
  if (order < 0 || order > kLineDoubletMaxOrder) throw std::invalid_argument("line doublet order out of range");
  if (z1 == z2) throw std::invalid_argument("line doublet of zero length");
  const int count = order + 1;
  for (int j = 0; j < count; ++j)
    controlX_.push_back(-std::cos((2.0 * j + 1.0) * std::numbers::pi / (2.0 * count)));
  nodeX_ = controlX_;
  // The Lagrange polynomial of each node, expanded into monomials.
  for (int j = 0; j < count; ++j) {
    std::vector<double> a{1.0};
    for (int k = 0; k < count; ++k) {
      if (k == j) continue;
      const double scale = 1.0 / (nodeX_[static_cast<size_t>(j)] - nodeX_[static_cast<size_t>(k)]);
      std::vector<double> next(a.size() + 1, 0.0);
      for (size_t n = 0; n < a.size(); ++n) {
        next[n + 1] += a[n] * scale;
        next[n] -= a[n] * nodeX_[static_cast<size_t>(k)] * scale;
      }
      a = std::move(next);
    }
    LineDoubletCoefficients c;
    c.order = order;
    std::copy(a.begin(), a.end(), c.strength.begin());
    completeCoefficients(c);
    basis_.push_back(c);
  }
}

Complex LineDoublet::rightNormal() const {
  const Complex t = half_ / std::abs(half_);
  return Complex(t.imag(), -t.real());
}

void LineDoublet::basisAt(double x, std::span<double> out) const {
  for (size_t j = 0; j < basis_.size(); ++j) {
    double value = 0.0;
    for (int n = order_ + 1; n-- > 0;) value = value * x + basis_[j].strength[static_cast<size_t>(n)];
    out[j] = value;
  }
}

double LineDoublet::strengthAt(std::span<const double> values, double x) const {
  std::array<double, kLineDoubletMaxOrder + 1> b{};
  basisAt(x, std::span<double>(b.data(), basis_.size()));
  double sum = 0.0;
  for (size_t j = 0; j < basis_.size(); ++j) sum += values[j] * b[j];
  return sum;
}

LineDoubletCoefficients LineDoublet::coefficients(std::span<const double> values) const {
  // The series are linear in the strength: sum the nodes' basis terms.
  LineDoubletCoefficients c;
  c.order = order_;
  for (size_t j = 0; j < basis_.size(); ++j) {
    const double v = values[j];
    for (size_t n = 0; n < c.strength.size(); ++n) c.strength[n] += v * basis_[j].strength[n];
    for (size_t n = 0; n < c.rest.size(); ++n) c.rest[n] += v * basis_[j].rest[n];
    for (size_t m = 0; m < c.moments.size(); ++m) c.moments[m] += v * basis_[j].moments[m];
  }
  return c;
}

PotentialAndDischarge LineDoublet::evaluateLocal(const LineDoubletCoefficients& c, Complex Z, bool onSegment,
                                                 double sideSign) const {
  if (!onSegment) Z = awayFromEnds(Z);
  Complex omega;
  Complex slope;  // dOmega/dZ
  if (!onSegment && std::norm(Z) > kFarRadius * kFarRadius) {
    const Complex inverse = 1.0 / Z;
    Complex series = 0.0;
    Complex seriesSlope = 0.0;
    for (int m = kLineDoubletFarTerms; m-- > 0;) {
      series = series * inverse + c.moments[static_cast<size_t>(m)];
      seriesSlope = seriesSlope * inverse + c.moments[static_cast<size_t>(m)] * static_cast<double>(m + 1);
    }
    omega = -series * inverse / kTwoPiI;
    slope = seriesSlope * inverse * inverse / kTwoPiI;
  } else {
    Complex logTerm;
    Complex pole;  // d/dZ ln((Z - 1) / (Z + 1)) = 2 / (Z^2 - 1)
    if (onSegment) {
      const double x = Z.real();
      logTerm = Complex(std::log((1.0 - x) / (1.0 + x)), sideSign * std::numbers::pi);
      pole = 2.0 / (x * x - 1.0);
    } else {
      logTerm = std::log(Z - 1.0) - std::log(Z + 1.0);
      pole = 2.0 / (Z * Z - 1.0);
    }
    Complex mu;
    Complex muSlope;
    Complex q;
    Complex qSlope;
    polynomial(c.strength, c.order + 1, Z, mu, muSlope);
    polynomial(c.rest, c.order, Z, q, qSlope);
    omega = (mu * logTerm + q) / kTwoPiI;
    slope = (muSlope * logTerm + mu * pole + qSlope) / kTwoPiI;
  }
  return {omega, -slope / half_};
}

PotentialAndDischarge LineDoublet::evaluate(const LineDoubletCoefficients& c, Complex z, SegmentSide side) const {
  const Complex Z = localZ(z);
  const bool onSegment = Z.imag() == 0.0 && std::abs(Z.real()) < 1.0;  // exactly: a side was asked for
  const double sign = side == SegmentSide::left ? 1.0 : side == SegmentSide::right ? -1.0 : 0.0;
  if (onSegment) return evaluateLocal(c, Z, true, sign);
  return evaluateLocal(c, Z, false, 0.0);
}

PotentialAndDischarge LineDoublet::evaluateOnSegment(const LineDoubletCoefficients& c, double x,
                                                     SegmentSide side) const {
  const double sign = side == SegmentSide::left ? 1.0 : side == SegmentSide::right ? -1.0 : 0.0;
  return evaluateLocal(c, Complex(x, 0.0), true, sign);
}

void LineDoublet::influences(Complex z, std::span<PotentialAndDischarge> out) const {
  const Complex Z = awayFromEnds(localZ(z));
  if (Z.imag() == 0.0 && std::abs(Z.real()) < 1.0) {
    influencesOnSegment(Z.real(), SegmentSide::mean, out);
    return;
  }
  if (std::norm(Z) > kFarRadius * kFarRadius) {
    for (size_t j = 0; j < basis_.size(); ++j) out[j] = evaluateLocal(basis_[j], Z, false, 0.0);
    return;
  }
  // Near the segment the logarithm is shared by every node's polynomial.
  const Complex logTerm = std::log(Z - 1.0) - std::log(Z + 1.0);
  const Complex pole = 2.0 / (Z * Z - 1.0);
  for (size_t j = 0; j < basis_.size(); ++j) {
    Complex mu, muSlope, q, qSlope;
    polynomial(basis_[j].strength, order_ + 1, Z, mu, muSlope);
    polynomial(basis_[j].rest, order_, Z, q, qSlope);
    const Complex slope = (muSlope * logTerm + mu * pole + qSlope) / kTwoPiI;
    out[j] = {(mu * logTerm + q) / kTwoPiI, -slope / half_};
  }
}

void LineDoublet::influencesOnSegment(double x, SegmentSide side, std::span<PotentialAndDischarge> out) const {
  for (size_t j = 0; j < basis_.size(); ++j) out[j] = evaluateOnSegment(basis_[j], x, side);
}

}  // namespace quorlan
