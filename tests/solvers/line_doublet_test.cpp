// The line doublet against a quadrature of its Cauchy integral and finite
// differences, and doublet strings solved alone in a uniform flow against the
// closed forms of a flat plate, a leaky cylinder and a circular inhomogeneity.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "kinds/wells/solvers/doublet_conditions.h"
#include "kinds/wells/solvers/line_doublet.h"

namespace quorlan::line_doublet_test {
namespace {

constexpr double kPi = std::numbers::pi;
const Complex kI(0.0, 1.0);

// Omega(Z) = 1/(2 pi i) integral mu(d) / (d - Z) dd by composite Simpson's rule,
// independent of the closed form; mu in the local coordinate.
template <typename Strength>
Complex quadratureOmega(const Strength& mu, Complex Z) {
  const int n = 4000;
  const double h = 2.0 / n;
  Complex sum = 0.0;
  for (int k = 0; k <= n; ++k) {
    const double d = -1.0 + k * h;
    const double w = (k == 0 || k == n) ? 1.0 : (k % 2 == 1 ? 4.0 : 2.0);
    sum += w * mu(d) / (d - Z);
  }
  return sum * h / 3.0 / (2.0 * kPi * kI);
}

TEST(LineDoublet, MatchesTheQuadratureOfItsIntegralNearAndFar) {
  const Complex z1(3.0, -1.0);
  const Complex z2(-1.0, 2.0);
  for (const int order : {0, 1, 3, 6}) {
    const LineDoublet d(z1, z2, order);
    std::vector<double> values;
    for (int j = 0; j <= order; ++j) values.push_back(std::cos(1.3 * j) + 0.2 * j);
    const LineDoubletCoefficients c = d.coefficients(values);
    const auto mu = [&](double x) { return d.strengthAt(values, x); };
    // Local points on both sides, near the segment, beside its ends, on both sides
    // of the far-field radius, and far.
    for (const Complex Z : {Complex(0.2, 0.5), Complex(-0.7, -0.4), Complex(1.4, 0.1), Complex(-1.3, -0.2),
                            Complex(3.9, 0.3), Complex(4.1, -0.3), Complex(0.5, -12.0), Complex(-80.0, 30.0)}) {
      const Complex z = d.pointAt(0.0) + 0.5 * (z2 - z1) * Z;
      const Complex expected = quadratureOmega(mu, Z);
      const PotentialAndDischarge got = d.evaluate(c, z);
      EXPECT_NEAR(got.omega.real(), expected.real(), 1e-9 * (1.0 + std::abs(expected)))
          << "order " << order << " at " << Z;
      EXPECT_NEAR(got.omega.imag(), expected.imag(), 1e-9 * (1.0 + std::abs(expected)))
          << "order " << order << " at " << Z;
      // W = -dOmega/dz by a central difference along x and along y.
      const double h = 1e-5;
      const Complex dx = (d.evaluate(c, z + h).omega - d.evaluate(c, z - h).omega) / (2.0 * h);
      const Complex dy = (d.evaluate(c, z + kI * h).omega - d.evaluate(c, z - kI * h).omega) / (2.0 * h);
      EXPECT_NEAR(std::abs(got.discharge + dx), 0.0, 1e-6 * (1.0 + std::abs(dx))) << order << " at " << Z;
      EXPECT_NEAR(std::abs(got.discharge + dy / kI), 0.0, 1e-6 * (1.0 + std::abs(dx))) << order << " at " << Z;
    }
  }
}

TEST(LineDoublet, PotentialJumpsByTheStrengthAcrossTheSegmentAndNothingElseDoes) {
  const LineDoublet d(Complex(1.0, 1.0), Complex(5.0, 4.0), 3);
  const std::vector<double> values{0.4, -1.0, 2.0, 0.7};
  const LineDoubletCoefficients c = d.coefficients(values);
  for (const double x : {-0.9, -0.3, 0.25, 0.8}) {
    const PotentialAndDischarge left = d.evaluateOnSegment(c, x, SegmentSide::left);
    const PotentialAndDischarge right = d.evaluateOnSegment(c, x, SegmentSide::right);
    const PotentialAndDischarge mean = d.evaluateOnSegment(c, x, SegmentSide::mean);
    EXPECT_NEAR(left.omega.real() - right.omega.real(), d.strengthAt(values, x), 1e-12);
    EXPECT_NEAR(left.omega.imag(), right.omega.imag(), 1e-12);
    EXPECT_NEAR(mean.omega.real(), 0.5 * (left.omega.real() + right.omega.real()), 1e-12);
    // The limits of points just off the segment: left is the side left of z1 -> z2.
    const Complex n = d.rightNormal();
    const double eps = 1e-7;
    const PotentialAndDischarge offLeft = d.evaluate(c, d.pointAt(x) - eps * n);
    const PotentialAndDischarge offRight = d.evaluate(c, d.pointAt(x) + eps * n);
    EXPECT_NEAR(offLeft.omega.real(), left.omega.real(), 1e-5);
    EXPECT_NEAR(offRight.omega.real(), right.omega.real(), 1e-5);
    // The normal discharge is continuous and the mean's equals it.
    const double qnLeft = (offLeft.discharge * n).real();
    const double qnRight = (offRight.discharge * n).real();
    EXPECT_NEAR(qnLeft, qnRight, 1e-4);
    EXPECT_NEAR((mean.discharge * n).real(), qnLeft, 1e-4);
  }
  // Its ends, singular, stay finite (a grid node may fall on a vertex).
  for (const Complex end : {d.start(), d.end()}) {
    const PotentialAndDischarge f = d.evaluate(c, end);
    EXPECT_TRUE(std::isfinite(f.omega.real()) && std::isfinite(f.omega.imag()) && std::isfinite(f.discharge.real()) &&
                std::isfinite(f.discharge.imag()));
    std::vector<PotentialAndDischarge> units(4);
    d.influences(end, units);
    for (const PotentialAndDischarge& u : units) EXPECT_TRUE(std::isfinite(std::abs(u.omega)) && std::isfinite(std::abs(u.discharge)));
  }
}

// Solves one string's conditions in the uniform flow W0 = Q0 e^(-i alpha), with
// Omega0 = -Q0 e^(-i alpha) z and no constant, by Gaussian elimination with partial
// pivoting; returns the string's unknowns.
struct Solved {
  DoubletString string;
  std::vector<double> unknowns;
};

Solved solveInUniformFlow(const DoubletString& string, const std::vector<DoubletCondition>& conditions, Complex w0) {
  const int n = string.unknowns();
  EXPECT_EQ(static_cast<int>(conditions.size()), n);
  std::vector<std::vector<double>> a(static_cast<size_t>(n), std::vector<double>(static_cast<size_t>(n + 1), 0.0));
  for (int r = 0; r < n; ++r) {
    const DoubletCondition& c = conditions[static_cast<size_t>(r)];
    for (size_t s = 0; s < string.pieces.size(); ++s) {
      const LineDoublet& d = string.pieces[s];
      std::vector<PotentialAndDischarge> inf(static_cast<size_t>(d.unknowns()));
      std::vector<double> basis(static_cast<size_t>(d.unknowns()), 0.0);
      if (static_cast<int>(s) == c.segment) {
        d.influencesOnSegment(c.x, SegmentSide::mean, inf);
        d.basisAt(c.x, basis);
      } else {
        d.influences(c.point, inf);
      }
      for (int k = 0; k < d.unknowns(); ++k) {
        const int u = string.unknownOf(static_cast<int>(s), k);
        if (u >= 0) a[static_cast<size_t>(r)][static_cast<size_t>(u)] += conditionCoefficient(c, inf[k], basis[k]);
      }
    }
    a[static_cast<size_t>(r)][static_cast<size_t>(n)] = c.rhs - conditionOfField(c, (-w0 * c.point).real(), w0);
  }
  for (int k = 0; k < n; ++k) {
    int pivot = k;
    for (int r = k + 1; r < n; ++r)
      if (std::abs(a[r][k]) > std::abs(a[pivot][k])) pivot = r;
    std::swap(a[k], a[pivot]);
    for (int r = k + 1; r < n; ++r) {
      const double f = a[r][k] / a[k][k];
      for (int col = k; col <= n; ++col) a[r][col] -= f * a[k][col];
    }
  }
  std::vector<double> x(static_cast<size_t>(n));
  for (int k = n; k-- > 0;) {
    double sum = a[k][n];
    for (int col = k + 1; col < n; ++col) sum -= a[k][col] * x[col];
    x[k] = sum / a[k][k];
  }
  return {string, x};
}

PotentialAndDischarge total(const Solved& m, Complex w0, Complex z) {
  PotentialAndDischarge sum{-w0 * z, w0};
  for (size_t s = 0; s < m.string.pieces.size(); ++s) {
    const LineDoublet& d = m.string.pieces[s];
    const PotentialAndDischarge one =
        d.evaluate(d.coefficients(m.string.pieceValues(m.unknowns, static_cast<int>(s))), z);
    sum.omega += one.omega;
    sum.discharge += one.discharge;
  }
  return sum;
}

// sqrt(z^2 - a^2) with its cut along [-a, a] and sqrt ~ z far away.
Complex plateRoot(Complex z, double a) { return std::sqrt(z - a) * std::sqrt(z + a); }

TEST(ImpermeableWall, FlatPlateMatchesTheClosedFormOfFlowRoundAPlate) {
  // Flow round a plate from -a to a on the real axis, far-field discharge Q0 at
  // angle alpha: Omega = -Q0 (cos alpha z - i sin alpha sqrt(z^2 - a^2)), whose Psi is
  // zero on the plate. The wall is placed turned by beta about the point c, the
  // flow turned with it.
  struct Case {
    double alpha;
    double beta;
    Complex centre;
    std::vector<double> along;  // the wall's vertices along it, -a .. a
  };
  const double a = 50.0;
  const double q0 = 2.0;
  const Case cases[] = {
      {kPi / 2, 0.0, 0.0, {-a, a}},
      {kPi / 3, 0.7, Complex(200.0, -40.0), {-a, a}},
      {-2.0, -1.2, Complex(-10.0, 5.0), {-a, -20.0, 5.0, a}},
      {0.0, 0.3, Complex(0.0, 0.0), {-a, a}},  // along the plate: undisturbed
  };
  for (const Case& k : cases) {
    const Complex turn = std::polar(1.0, k.beta);
    std::vector<Complex> vertices;
    for (const double s : k.along) vertices.push_back(k.centre + turn * s);
    const DoubletString wall = wallString(vertices, 16, 3);
    const Complex w0 = q0 * std::polar(1.0, -(k.alpha + k.beta));
    const Solved pieces = solveInUniformFlow(wall, wallConditions(wall, 0.0), w0);
    for (const Complex local : {Complex(0.0, 30.0), Complex(-40.0, -10.0), Complex(60.0, 5.0), Complex(0.0, -150.0),
                                Complex(300.0, 200.0)}) {
      const Complex expected = -q0 * (std::cos(k.alpha) * local - kI * std::sin(k.alpha) * plateRoot(local, a));
      const Complex got = total(pieces, w0, k.centre + turn * local).omega + w0 * k.centre;
      EXPECT_NEAR(got.real(), expected.real(), 2e-3 * q0 * a) << "alpha " << k.alpha << " at " << local;
      EXPECT_NEAR(got.imag(), expected.imag(), 2e-3 * q0 * a) << "alpha " << k.alpha << " at " << local;
    }
    // Between the control points too the wall lets (almost) no water through: on the
    // pieces away from the tips to 2 % of the far field, and in all, but for the two
    // short pieces at each tip, where the flow turns round it, under 1 % of the flow
    // the wall stands across.
    double leak = 0.0;
    for (size_t s = 0; s < wall.pieces.size(); ++s) {
      const LineDoublet& piece = wall.pieces[s];
      const Complex n = piece.rightNormal();
      const bool nearTip = s < 2 || s + 2 >= wall.pieces.size();
      for (int i = 0; i < 40; ++i) {
        const double x = -1.0 + (i + 0.5) / 20.0;
        const double qn = (total(pieces, w0, piece.pointAt(x) - 1e-7 * n).discharge * n).real();
        if (!nearTip) leak += std::abs(qn) * piece.length() / 40.0;
        if (!nearTip && i % 8 == 4) EXPECT_NEAR(qn, 0.0, 0.02 * q0) << "piece " << s << " x " << x;
      }
    }
    EXPECT_LT(leak, 0.01 * q0 * 2.0 * a) << "alpha " << k.alpha;
  }
}

// A closed circle of wall of resistance c in a uniform flow Q0: inside, the flow is
// uniform at Qi = Q0 * 2R / (2R + K c); outside, Phi = (-Q0 r + A / r) cos theta with
// A = (Qi - Q0) R^2. From the continuity of the radial discharge and
// Phi_in - Phi_out = K c Qr at r = R.
TEST(LeakyWall, ClosedCircleMatchesTheLeakyCylinder) {
  const double radius = 20.0;
  const double k = 5.0;
  const double q0 = 1.5;
  for (const double resistance : {1e-6, 2.0, 8.0, 1e9}) {
    const DoubletString ring = doubletString(circlePolygon(0.0, radius, 48), true, 2);
    const Complex w0 = q0;
    const Solved pieces = solveInUniformFlow(ring, wallConditions(ring, 1.0 / (k * resistance)), w0);
    const double qi = q0 * 2.0 * radius / (2.0 * radius + k * resistance);
    const double amplitude = (qi - q0) * radius * radius;
    for (const Complex z : {Complex(0.0, 0.0), Complex(5.0, -8.0)}) {
      EXPECT_NEAR(total(pieces, w0, z).discharge.real(), qi, 0.01 * q0) << "c " << resistance;
      EXPECT_NEAR(total(pieces, w0, z).discharge.imag(), 0.0, 0.01 * q0) << "c " << resistance;
    }
    for (const Complex z : {Complex(35.0, 10.0), Complex(-12.0, 40.0)}) {
      const double r = std::abs(z);
      const double expected = (-q0 * r + amplitude / r) * z.real() / r;
      EXPECT_NEAR(total(pieces, w0, z).omega.real(), expected, 0.01 * q0 * radius) << "c " << resistance;
    }
  }
}

// A circle of conductivity k_in in an aquifer of k_out, same thickness, in a
// uniform flow Q0: inside, the flow is uniform at 2 k_in / (k_in + k_out) Q0
// (Strack, 1989). Heads h = Phi / (K b) continuous at the edge.
TEST(Inhomogeneity, CircleAsPolygonConvergesToTheUniformInsideFlow) {
  const double radius = 30.0;
  const double kOut = 10.0;
  const double q0 = 1.0;
  for (const double kIn : {1.0, 40.0, 200.0}) {
    double previous = 1e9;
    for (const int sides : {12, 48}) {
      const DoubletString edge = doubletString(circlePolygon(Complex(100.0, 50.0), radius, sides), true, 2);
      const Complex w0 = q0 * std::polar(1.0, -0.4);
      const Solved pieces = solveInUniformFlow(edge, inhomogeneityConditions(edge, true, 1.0 / kIn, 1.0 / kOut, 0.0), w0);
      const Complex expected = 2.0 * kIn / (kIn + kOut) * w0;
      double worst = 0.0;
      for (const Complex z : {Complex(100.0, 50.0), Complex(110.0, 40.0), Complex(85.0, 60.0)})
        worst = std::max(worst, std::abs(total(pieces, w0, z).discharge - expected) / std::abs(expected));
      EXPECT_LT(worst, sides == 48 ? 0.005 : 0.05) << "k_in " << kIn << " sides " << sides;
      EXPECT_LT(worst, previous) << "k_in " << kIn << " sides " << sides;
      previous = worst;
      // Heads continuous across the edge between the control points.
      const LineDoublet& s = edge.pieces[3];
      const Complex n = s.rightNormal();
      const double hIn = total(pieces, w0, s.pointAt(0.3) - 1e-6 * n).omega.real() / kIn;
      const double hOut = total(pieces, w0, s.pointAt(0.3) + 1e-6 * n).omega.real() / kOut;
      EXPECT_NEAR(hIn, hOut, 0.005 * q0 * radius / std::min(kIn, kOut)) << "k_in " << kIn << " sides " << sides;
    }
  }
}

// Overlap and self-crossing are the definition's rules (area_checks_test.cpp).
TEST(AreaGeometry, SignedAreaAndTheCirclesPolygon) {
  const std::vector<Complex> square{0.0, 10.0, Complex(10.0, 10.0), Complex(0.0, 10.0)};
  EXPECT_TRUE(insidePolygon(square, Complex(5.0, 5.0)));
  EXPECT_FALSE(insidePolygon(square, Complex(15.0, 5.0)));
  for (const Complex& p : circlePolygon(Complex(5.0, 5.0), 2.0, 16)) EXPECT_NEAR(std::abs(p - Complex(5.0, 5.0)), 2.0, 1e-12);
  EXPECT_GT(signedArea(square), 0.0);
}

}  // namespace
}  // namespace quorlan::line_doublet_test
