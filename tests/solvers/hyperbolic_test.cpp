/*
 * Checks two pairs of hyperbolic functions at the ends of a double's range. The clamped pair
 * follows the exponential formula up to |x| = 200 and holds its value beyond; the quotient pair
 * divides by cosh directly and stays finite where e^x overflows. Each pair has a table of
 * parameterised cases, then single tests for exact or extreme values.
 */
#include "solvers/hyperbolic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quorlan {
namespace {

TEST(SinglePi, IsOneUnitBelowTheFloatNearestToPi) {
  EXPECT_EQ(static_cast<double>(kSinglePi), 3.14159250259399414);
  // Floats between 2 and 4 lie about 2.4e-7 apart, so one step up from 3.1415925 gives 3.1415927.
  EXPECT_EQ(std::nextafter(kSinglePi, 4.0f), static_cast<float>(M_PI));
}

struct ClampedCase {
  double x;
  double sinh;
  double cosh;
};

class ClampedHyperbolic : public ::testing::TestWithParam<ClampedCase> {};

TEST_P(ClampedHyperbolic, FollowsTheFormulaInsideAndHoldsBeyond200) {
  const ClampedCase c = GetParam();
  // The tolerance of a few last places is needed because some expected values come from the
  // library's sinh and cosh.
  EXPECT_DOUBLE_EQ(clampedSinh(c.x), c.sinh);
  EXPECT_DOUBLE_EQ(clampedCosh(c.x), c.cosh);
  EXPECT_TRUE(std::isfinite(clampedSinh(c.x)));
  EXPECT_TRUE(std::isfinite(clampedCosh(c.x)));
}

// e^-200 is far below the last place of e^200, so both functions hold this magnitude; only sinh
// takes the sign of x.
const double kHalfE200 = std::exp(200.0) / 2;

INSTANTIATE_TEST_SUITE_P(Arguments, ClampedHyperbolic,
                         ::testing::Values(ClampedCase{0.0, 0.0, 1.0},
                                           ClampedCase{1.0, std::sinh(1.0), std::cosh(1.0)},
                                           ClampedCase{-3.5, std::sinh(-3.5), std::cosh(-3.5)},
                                           ClampedCase{200.0, (std::exp(200.0) - std::exp(-200.0)) / 2,
                                                       (std::exp(200.0) + std::exp(-200.0)) / 2},
                                           ClampedCase{200.5, kHalfE200, kHalfE200},
                                           ClampedCase{1e6, kHalfE200, kHalfE200},
                                           ClampedCase{-200.5, -kHalfE200, kHalfE200},
                                           ClampedCase{-1e300, -kHalfE200, kHalfE200}));

TEST(ClampedHyperbolic, QuotientOfTwoClampedValuesIsOneBeyond200) {
  // Unclamped, cosh(900) would be infinite and the quotient 0.
  EXPECT_EQ(clampedCosh(250.0) / clampedCosh(900.0), 1.0);
  EXPECT_EQ(clampedSinh(250.0) / clampedCosh(201.0), 1.0);
}

TEST(ClampedHyperbolic, UsesTheExponentialFormulaBitForBit) {
  // The series are defined with (e^x -+ e^-x) / 2, not the library's sinh and cosh.
  for (double x : {0.1, 0.7, 2.0, 17.3, 123.4}) {
    EXPECT_EQ(clampedSinh(x), (std::exp(x) - std::exp(-x)) / 2) << x;
    EXPECT_EQ(clampedCosh(x), (std::exp(x) + std::exp(-x)) / 2) << x;
  }
}

struct QuotientCase {
  float a;
  float b;
};

class HyperbolicQuotient : public ::testing::TestWithParam<QuotientCase> {};

TEST_P(HyperbolicQuotient, MatchesTheDirectQuotientWhereThatIsFinite) {
  const QuotientCase c = GetParam();
  // Widened first, since the float overloads of sinh and cosh would overflow near 89.
  const double a = c.a, b = c.b;
  EXPECT_NEAR(sinhOverCosh(c.a, c.b), std::sinh(a) / std::cosh(b),
              1e-14 * std::fabs(std::cosh(a) / std::cosh(b)) + 1e-300);
  EXPECT_NEAR(coshOverCosh(c.a, c.b), std::cosh(a) / std::cosh(b),
              1e-14 * std::fabs(std::cosh(a) / std::cosh(b)) + 1e-300);
}

// b stops at 700 because the reference's own cosh overflows a double just above 710.
INSTANTIATE_TEST_SUITE_P(Arguments, HyperbolicQuotient,
                         ::testing::Values(QuotientCase{0.0f, 0.0f}, QuotientCase{0.5f, 2.0f},
                                           QuotientCase{3.0f, 3.0f}, QuotientCase{10.0f, 40.0f},
                                           QuotientCase{100.0f, 300.0f}, QuotientCase{650.0f, 700.0f}));

TEST(HyperbolicQuotient, StaysFiniteWhereTheExponentialsOverflow) {
  // e^900 overflows a double; the quotient of equal arguments is still 1.
  EXPECT_DOUBLE_EQ(coshOverCosh(900.0f, 900.0f), 1.0);
  EXPECT_DOUBLE_EQ(sinhOverCosh(900.0f, 900.0f), 1.0);
  EXPECT_DOUBLE_EQ(coshOverCosh(510.0f, 520.0f), std::exp(-10.0));
  // Far below the denominator the quotient is 0, not a NaN of 0 * inf.
  EXPECT_EQ(coshOverCosh(0.0f, 1000.0f), 0.0);
  // e^-1000 is below the smallest double, so exactly 0 is expected.
  EXPECT_EQ(sinhOverCosh(0.0f, 1000.0f), 0.0);
  EXPECT_EQ(sinhOverCosh(0.0f, 0.0f), 0.0);
}

}  // namespace
}  // namespace quorlan
