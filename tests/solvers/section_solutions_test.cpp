// The single and multiple flow systems at nodes whose values are known.
#include <gtest/gtest.h>

#include <cmath>

#include "kinds/multiple/solvers/multiple_flow_coefficients.h"
#include "solver_test_support.h"
#include "solvers/series_constants.h"

namespace quorlan {
namespace {

using testing::calculated;
using testing::headAt;
using testing::psiAt;

TEST(SingleFlowSystem, StartProblemAtItsCornersAndCentre) {
  const ProblemState s = calculated(0);
  EXPECT_NEAR(headAt(s, 0, 50), 39.98f, 0.005f);                      // top left, short of 40 by the cut-off
  EXPECT_NEAR(headAt(s, 50, 50), 20.02f, 0.005f);                     // top right
  EXPECT_EQ(headAt(s, 25, 25), 30.0f);                                // every cosine term vanishes at x = L/2
  for (int i = 0; i < 51; ++i) EXPECT_EQ(psiAt(s, i, 0), 0.0f) << i;  // the base is a streamline
  for (int j = 0; j < 51; ++j) {
    EXPECT_NEAR(psiAt(s, 0, j), 0.0f, 1e-6f) << j;  // so are both sides
    EXPECT_NEAR(psiAt(s, 50, j), 0.0f, 1e-5f) << j;
  }
  EXPECT_NEAR(s.result.psiMin, -2.001f, 0.001f);
  EXPECT_LT(psiAt(s, 25, 50), psiAt(s, 25, 25));  // most negative at the top
}

TEST(SingleFlowSystem, FlatWaterTableGivesTheDepthEverywhere) {
  const ProblemState s = calculated(0, [](ProblemState& p) {
    p.problem.slopeOrAmplitude = 0.0f;
    p.problem.domainDepth = 12.5f;
  });
  for (size_t n = 0; n < 51u * 51u; ++n) {
    ASSERT_EQ(s.result.headGrid[n], 12.5f);
    ASSERT_EQ(s.result.psiGrid[n], 0.0f);
  }
}

TEST(SingleFlowSystem, DeepSectionsStayFiniteAndFollowTheWaterTable) {
  // k pi D / L passes 200 from k = 13 on: those terms are clamped and vanish.
  const ProblemState s = calculated(0, [](ProblemState& p) {
    p.problem.domainLength = 10.0f;
    p.problem.domainDepth = 50.0f;
  });
  for (size_t n = 0; n < 51u * 51u; ++n)
    ASSERT_TRUE(std::isfinite(s.result.headGrid[n]) && std::isfinite(s.result.psiGrid[n]));
  // Only the six terms below the clamp reach the top: D + sL and D up to their cut-off.
  EXPECT_NEAR(headAt(s, 0, 50), 51.0f, 0.04f);
  EXPECT_NEAR(headAt(s, 50, 50), 50.0f, 0.04f);
  EXPECT_NEAR(headAt(s, 0, 0), 50.5f, 1e-5f);  // far below the table the head is its mean
}

TEST(MultipleFlowSystems, StartProblemFollowsTheWaterTableAlongTheTop) {
  const ProblemState s = calculated(1);
  const MultipleFlowConstants c = multipleFlowConstants(s.problem);
  EXPECT_EQ(c.h0, 32.5f);
  EXPECT_NEAR(headAt(s, 0, 50), 20.06f, 0.01f);
  EXPECT_NEAR(headAt(s, 50, 50), 44.94f, 0.01f);
  // Along the top the head follows D + s1 x + A sin(bx) up to the cut-off.
  for (int i = 3; i < 48; ++i) {
    const double x = s.result.xCoords[i];
    EXPECT_NEAR(headAt(s, i, 50), 20 + 0.125 * x + 0.1 * std::sin(2 * M_PI * 4 * x / 200), 0.06) << i;
  }
  for (int i = 0; i < 51; ++i) EXPECT_EQ(psiAt(s, i, 0), 0.0f) << i;
}

TEST(MultipleFlowSystems, MiddleColumnConvergesWhereItsCosinesVanish) {
  // At x = L/2 every odd cosine is 0, so the terms themselves vanish; the series
  // must still be summed until its envelope is small.
  const ProblemState s = calculated(1);
  EXPECT_NEAR(headAt(s, 25, 50), 32.5f, 0.02f);
  const float middle = psiAt(s, 25, 50);
  const float neighbours = 0.5f * (psiAt(s, 24, 50) + psiAt(s, 26, 50));
  EXPECT_NEAR(middle, neighbours, 0.02f * (s.result.psiMax - s.result.psiMin));
  EXPECT_LT(middle, 3.0f);  // not the first term alone (about 3.077)
}

TEST(MultipleFlowSystems, PureReliefStaysWithinTheWaterTable) {
  // The table runs from 15 to 25; no head inside may pass it (the converged series
  // gives 15.0085 to 24.9915, short of the bounds by the cut-off).
  const ProblemState s = calculated(1, [](ProblemState& p) {
    p.problem.rightHead = 0.0f;
    p.problem.slopeOrAmplitude = 5.0f;
  });
  EXPECT_NEAR(s.result.headMin, 15.0085f, 0.002f);
  EXPECT_NEAR(s.result.headMax, 24.9915f, 0.002f);
  EXPECT_NEAR(s.result.psiMin, -5.3404f, 0.002f);
  EXPECT_NEAR(s.result.psiMax, 4.9300f, 0.002f);
}

TEST(MultipleFlowSystems, NoReliefAndNoRiseGiveTheDepthEverywhere) {
  const ProblemState s = calculated(1, [](ProblemState& p) {
    p.problem.rightHead = 0.0f;
    p.problem.slopeOrAmplitude = 0.0f;
  });
  for (size_t n = 0; n < 51u * 51u; ++n) {
    ASSERT_EQ(s.result.headGrid[n], 20.0f);
    ASSERT_EQ(s.result.psiGrid[n], 0.0f);
  }
}

TEST(MultipleFlowSystems, ResonantTermAddsAlmostNothing) {
  // With 4 waves over 200 the term k = 8 divides two nearly vanishing numbers.
  ProblemState s;
  s.problem.problemType = 1;
  const MultipleFlowConstants c = multipleFlowConstants(s.problem);
  const float c8 = multipleFlowCoefficient(s.problem, c, 8);
  EXPECT_TRUE(std::isfinite(c8));
  EXPECT_LT(std::fabs(c8), 1e-3f);
  EXPECT_GT(std::fabs(multipleFlowCoefficient(s.problem, c, 7)), 0.1f);
}

TEST(MultipleFlowSystems, ConstantsAreTheFloatsOfTheSinglePrecisionPi) {
  EXPECT_EQ(static_cast<double>(series::kTwoPi), 6.28318500518798828);
  EXPECT_EQ(static_cast<double>(series::kPiSquared), 9.86960315704345703);
  EXPECT_EQ(static_cast<double>(series::kOneOverPiSquared), 0.101321190595626831);
}

}  // namespace
}  // namespace quorlan
