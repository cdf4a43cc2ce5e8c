#include "kinds/layered/solvers/layered_flow.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <vector>

#include "kinds/layered/solvers/layered_terms.h"
#include "solver_test_support.h"

namespace quorlan {
namespace {

using testing::calculated;
using testing::headAt;
using testing::psiAt;

struct RowLayoutCase {
  int nzRequested;
  int nz;
  int bottomRows, middleRows, topRows;
  std::vector<float>
      nominal;  // rows at the layer boundaries: last of 3, first and last of 2, first of 1, top
};

class LayeredRows : public ::testing::TestWithParam<RowLayoutCase> {};

TEST_P(LayeredRows, SplitTheRowsIntoTheThreeLayersFromTheBaseUp) {
  const RowLayoutCase c = GetParam();
  const ProblemState s = calculated(2, [&](ProblemState& p) { testing::setGrid(p, 11, c.nzRequested); });
  ASSERT_EQ(s.problem.nz, c.nz);  // raised to 9 and kept
  ASSERT_EQ(s.result.resultNz, c.nz);
  ASSERT_EQ(s.result.headGrid.size(), static_cast<size_t>(11 * c.nz));
  ASSERT_EQ(c.bottomRows + c.middleRows + c.topRows, c.nz);

  // Each row is the previous one plus its layer's step, rounded to single precision.
  std::vector<float> expected(static_cast<size_t>(c.nz));
  expected[0] = 0.0f;
  int j = 1;
  for (; j < c.bottomRows; ++j) expected[j] = static_cast<float>(expected[j - 1] + 10.0 / (c.bottomRows - 1));
  for (; j < c.bottomRows + c.middleRows; ++j)
    expected[j] = static_cast<float>(expected[j - 1] + 10.0 / c.middleRows);
  for (; j < c.nz; ++j) expected[j] = static_cast<float>(expected[j - 1] + 10.0 / c.topRows);
  for (int r = 0; r < c.nz; ++r) EXPECT_EQ(s.result.zCoords[r], expected[r]) << r;

  const int b = c.bottomRows, m = c.middleRows;
  const std::vector<int> boundaryRows{b - 1, b, b + m - 1, b + m, c.nz - 1};
  for (size_t k = 0; k < boundaryRows.size(); ++k)
    EXPECT_NEAR(s.result.zCoords[boundaryRows[k]], c.nominal[k], 2e-5f) << boundaryRows[k];
}

INSTANTIATE_TEST_SUITE_P(
    RowCounts, LayeredRows,
    ::testing::Values(RowLayoutCase{51, 51, 17, 17, 17, {10.0f, 10.588235f, 20.0f, 20.588235f, 30.0f}},
                      RowLayoutCase{5, 9, 3, 3, 3, {10.0f, 13.333333f, 20.0f, 23.333333f, 30.0f}},
                      RowLayoutCase{10, 10, 3, 3, 4, {10.0f, 13.333333f, 20.0f, 22.5f, 30.0f}}));

TEST(LayeredFlowSystem, StartCoefficientsAreTheCosineSeriesOfTheSlope) {
  ProblemState s;
  s.problem.problemType = 2;
  const LayeredGeometry g = layeredGeometry(s.problem);
  EXPECT_EQ(g.top, 30.0);
  EXPECT_DOUBLE_EQ(g.h0, 30.0 + 50.0);  // D' + M, M = 0.5 * 200 / 2
  for (int l = 1; l <= 9; ++l) {
    const LayeredTerm t = layeredTerm(s.problem, g, l);
    if (l % 2 == 0)
      EXPECT_NEAR(t.a, 0.0, 1e-12) << l;
    else
      EXPECT_NEAR(t.a * l * l, -40.528, 0.01) << l;
  }
}

TEST(LayeredFlowSystem, TopRowFollowsTheWaterTableToATwoThousandthOfItsRelief) {
  // The stop bounds what the series leaves on the top row too, where its terms fall
  // slowest; the corners, where they add up, included.
  const ProblemState s = calculated(2);
  for (int i = 0; i < 51; ++i) EXPECT_NEAR(headAt(s, i, 50), 30.0 + 0.5 * s.result.xCoords[i], 0.2) << i;
}

TEST(LayeredFlowSystem, StopScalesAreTheWaterTablesAndTheStreamFunctionsOwn) {
  ProblemState s = calculated(2);
  const LayeredGeometry g = layeredGeometry(s.problem);
  std::vector<LayeredTerm> terms;
  for (int l = 1; l <= kLayeredLastTerm; ++l) terms.push_back(layeredTerm(s.problem, g, l));
  const LayeredSeriesScales scales = layeredSeriesScales(terms, g);
  // A_l = -4 L c / (l pi)^2 for odd l, 0 for even l; a ramp of rise 100 has the root
  // mean square 100 / sqrt(12) about its mean.
  EXPECT_NEAR(scales.coefficientBound, 4 * 200 * 0.5 / (kLayeredPi * kLayeredPi), 1e-9);
  EXPECT_NEAR(scales.head, 100 / std::sqrt(12.0), 1e-3);
  // The largest root mean square of psi along a layer's top: the calculated rows
  // there, integrated by the trapezoidal rule.
  const int m = s.result.resultNz / 3;
  double largest = 0.0;
  for (int row : {m - 1, 2 * m - 1, s.result.resultNz - 1}) {
    double squares = 0.0;
    for (int i = 0; i < 51; ++i)
      squares += (i == 0 || i == 50 ? 0.5 : 1.0) * psiAt(s, i, row) * psiAt(s, i, row);
    largest = std::max(largest, std::sqrt(squares / 50));
  }
  EXPECT_NEAR(scales.psi, largest, 0.002 * largest);
  EXPECT_LT(scales.psi, s.result.psiMax - s.result.psiMin);
}

TEST(LayeredFlowSystem, MirroredSectionMirrorsTheFlowNet) {
  // A negative length with its breakpoints and slopes negated is the same section
  // seen from the other side: the same heads, and stream functions of opposite sign.
  const ProblemState s = calculated(2, [](ProblemState& p) {
    testing::setSegments(p, {{{70.0f, 0.3f}}, {{200.0f, -0.1f}}});
  });
  const ProblemState mirrored = calculated(2, [](ProblemState& p) {
    p.problem.domainLength = -200.0f;
    testing::setSegments(p, {{{-70.0f, -0.3f}}, {{-200.0f, 0.1f}}});
  });
  ASSERT_EQ(mirrored.result.xCoords[50], -200.0f);
  for (size_t n = 0; n < s.result.headGrid.size(); ++n) {
    ASSERT_EQ(mirrored.result.headGrid[n], s.result.headGrid[n]) << n;
    ASSERT_EQ(mirrored.result.psiGrid[n], -s.result.psiGrid[n]) << n;
  }
}

TEST(LayeredFlowSystem, HeadIsContinuousAndStreamFunctionJumpsByTheConductivityRatio) {
  const ProblemState s = calculated(2, [](ProblemState& p) {
    p.problem.layerConductivity = {1.0f, 10.0f, 2.0f};
  });
  for (int i = 5; i < 46; i += 5) {
    // Head across the interfaces changes only by about one row spacing of its gradient.
    const float belowLower = headAt(s, i, 16), aboveLower = headAt(s, i, 17);
    EXPECT_NEAR(aboveLower - belowLower, headAt(s, i, 18) - aboveLower, 0.05f) << i;
    // psi of layer 3 at the interface is K2 / K3 times that of layer 2 there.
    // Row 17 lies one row spacing above the interface: extrapolate layer 2 down to it.
    const float psi2AtInterface = psiAt(s, i, 17) - (psiAt(s, i, 18) - psiAt(s, i, 17));
    EXPECT_NEAR(psiAt(s, i, 16), 5.0f * psi2AtInterface, 0.03f * std::fabs(psiAt(s, i, 16)) + 0.02f) << i;
  }
}

TEST(LayeredFlowSystem, FlatWaterTableGivesTheConstantEverywhere) {
  const ProblemState s = calculated(2, [](ProblemState& p) {
    testing::setSegments(p, {{{200.0f, 0.0f}}});
    p.problem.layerThickness = {3.0f, 40.0f, 7.0f};
  });
  for (size_t n = 0; n < 51u * 51u; ++n) {
    ASSERT_EQ(s.result.headGrid[n], 50.0f);
    ASSERT_EQ(s.result.psiGrid[n], 0.0f);
  }
}

TEST(LayeredFlowSystem, LayersThinBesideTheLengthStillFollowTheWaterTable) {
  // k times a thickness is about 1e-17 for the first terms: the depth functions of
  // the layers above must not turn into 0 / 0.
  const ProblemState s = calculated(2, [](ProblemState& p) {
    testing::setGrid(p, 11, 11);
    p.problem.domainLength = 1e19f;
    testing::setSegments(p, {{{1e19f, 0.5f}}});
  });
  for (size_t n = 0; n < s.result.headGrid.size(); ++n) ASSERT_TRUE(std::isfinite(s.result.headGrid[n]));
  const float top = static_cast<float>(s.result.resultNz - 1);
  EXPECT_NEAR(headAt(s, 10, static_cast<int>(top)) - headAt(s, 0, static_cast<int>(top)), 5e18f, 0.1e18f);
  EXPECT_GT(s.result.headMax - s.result.headMin, 4.5e18f);
}

struct BreakdownCase {
  const char* name;
  std::vector<std::array<float, 2>> segments;
  std::array<float, 3> thickness;
};

void PrintTo(const BreakdownCase& c, std::ostream* os) {
  *os << c.name;
}

class LayeredBreakdown : public ::testing::TestWithParam<BreakdownCase> {};

TEST_P(LayeredBreakdown, HeadsStayWithinTheWaterTable) {
  // Where the depth factors of the high terms cancelled into noise, the head near 0
  // of a falling table reached 1e19; it must stay within the prescribed top head.
  const BreakdownCase& c = GetParam();
  const ProblemState s = calculated(2, [&](ProblemState& p) {
    testing::setSegments(p, c.segments);
    p.problem.layerThickness = c.thickness;
  });
  float topMin = headAt(s, 0, 50), topMax = topMin;
  for (int i = 0; i < 51; ++i) {
    topMin = std::min(topMin, headAt(s, i, 50));
    topMax = std::max(topMax, headAt(s, i, 50));
  }
  const float margin = 0.02f * (topMax - topMin);
  EXPECT_GE(s.result.headMin, topMin - margin);
  EXPECT_LE(s.result.headMax, topMax + margin);
  EXPECT_LT(std::fabs(s.result.psiMax - s.result.psiMin), 10.0f * (topMax - topMin));
}

INSTANTIATE_TEST_SUITE_P(
    Tables, LayeredBreakdown,
    ::testing::Values(BreakdownCase{"FallingTable", {{{200.0f, -0.3f}}}, {10.0f, 10.0f, 10.0f}},
                      BreakdownCase{"ThickLayers", {{{200.0f, 0.5f}}}, {30.0f, 30.0f, 30.0f}},
                      BreakdownCase{"ThickFalling", {{{200.0f, -0.3f}}}, {30.0f, 30.0f, 30.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorlan

namespace quorlan {
namespace {

// Rows laid out on an interface may round a hair above it; they still belong to
// the layer the layout put them in, so K * psi runs on across both interfaces.
class LayerOfARoundedRow : public ::testing::TestWithParam<float> {};

TEST_P(LayerOfARoundedRow, KeepsKTimesPsiContinuousAcrossBothInterfaces) {
  const float t = GetParam();
  const ProblemState s = testing::calculated(2, [t](ProblemState& p) {
    p.problem.layerThickness = {t, t, t};
  });
  const std::array<float, 3>& k = s.problem.layerConductivity;
  const int m = s.result.resultNz / 3;
  double low = INFINITY, high = -INFINITY;
  for (int i = 0; i < s.result.resultNx; ++i)
    for (int j = 0; j < s.result.resultNz; ++j) {
      const double kPsi = (j < m ? k[2] : j < 2 * m ? k[1] : k[0]) * psiAt(s, i, j);
      low = std::min(low, kPsi);
      high = std::max(high, kPsi);
    }
  // (last row of the lower layer, its conductivity, first row of the upper one, its conductivity)
  const struct {
    int below;
    float kBelow;
    int above;
    float kAbove;
  } interfaces[] = {{m - 1, k[2], m, k[1]}, {2 * m - 1, k[1], 2 * m, k[0]}};
  for (const auto& f : interfaces) {
    for (int i = 1; i + 1 < s.result.resultNx; ++i) {
      const double below = f.kBelow * psiAt(s, i, f.below);
      const double above = f.kAbove * psiAt(s, i, f.above);
      const double nextRow = f.kAbove * psiAt(s, i, f.above + 1) - above;
      // One row's change, and what the series' stop leaves; a row in the wrong
      // layer is off by the conductivity ratio.
      EXPECT_LE(std::fabs(above - below), 3.0 * std::fabs(nextRow) + 0.005 * (high - low))
          << "thickness " << t << " column " << i << " rows " << f.below << "/" << f.above;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Thicknesses, LayerOfARoundedRow, ::testing::Values(100.0f, 3.0f, 10.0f));

}  // namespace
}  // namespace quorlan
