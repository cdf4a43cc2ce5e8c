#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <random>
#include <vector>

#include "kinds/wells/solvers/wells_rows.h"
#include "solver_test_support.h"
#include "support/list_columns.h"

namespace quorlan {
namespace {

using testing::calculated;
using testing::headAt;
using testing::psiAt;
using testing::setWells;

std::vector<float> rows(const ProblemState& s) {
  return {s.result.zCoords.begin(), s.result.zCoords.begin() + s.result.resultNz};
}

bool strictlyAscending(const std::vector<float>& z) {
  for (size_t j = 1; j < z.size(); ++j)
    if (!(z[j - 1] < z[j])) return false;
  return true;
}

// Every cut lies between rows psiBandEnd[c] and psiBandEnd[c] + 1, and no band
// holds a row pair with a well's y between them otherwise.
void expectBandsSeparateTheCuts(const ProblemState& s) {
  const std::vector<float> z = rows(s);
  ASSERT_EQ(s.result.psiBandEnd[s.result.psiBandCount - 1], s.result.resultNz);
  for (int c = 0; c + 1 < s.result.psiBandCount; ++c) {
    const int below = s.result.psiBandEnd[c];
    ASSERT_GE(below, 0);
    ASSERT_LT(below + 1, s.result.resultNz);
    if (c > 0) {
      EXPECT_GT(below, s.result.psiBandEnd[c - 1]);
    }
  }
  for (int w = 0; w < s.problem.wellCount(); ++w) {
    const float y = s.problem.wells[w].y;
    if (!(z.front() <= y && y <= z.back())) continue;
    bool separated = false;
    for (int c = 0; c + 1 < s.result.psiBandCount; ++c)
      separated = separated || (z[s.result.psiBandEnd[c]] < y && y < z[s.result.psiBandEnd[c] + 1]);
    EXPECT_TRUE(separated) << "well " << w << " at y " << y;
  }
}

TEST(WellsInUniformFlow, StartProblemRemovesTheRowAtTheWellsAndInsertsOnePair) {
  const ProblemState s = calculated(3);
  ASSERT_EQ(s.result.resultNz, 52);
  EXPECT_EQ(s.result.resultNx, 51);
  EXPECT_EQ(s.problem.nz, 51);
  EXPECT_EQ(s.result.zCoords[24], 480.0f);
  EXPECT_EQ(s.result.zCoords[25], static_cast<float>(500.0 - 0.001));
  EXPECT_EQ(s.result.zCoords[26], static_cast<float>(500.0 + 0.001));
  EXPECT_EQ(s.result.zCoords[27], 520.0f);
  EXPECT_EQ(s.result.psiBandCount, 2);
  EXPECT_EQ(s.result.psiBandEnd[0], 25);
  EXPECT_EQ(s.result.psiBandEnd[1], 52);
  EXPECT_EQ(s.result.headGrid.size(), 51u * 52u);
  EXPECT_TRUE(strictlyAscending(rows(s)));
  EXPECT_EQ(checkInvariants(s), "");
}

TEST(WellsInUniformFlow, StreamFunctionJumpsAcrossTheCutOnlyBetweenTheWells) {
  const ProblemState s = calculated(3);
  // Column 25 (x = 500) lies between the wells: both rows of the pair see one cut.
  EXPECT_NEAR(psiAt(s, 25, 25), -20.0f, 0.05f);
  EXPECT_NEAR(psiAt(s, 25, 26), 0.0f, 0.05f);
  // Left of both wells the two cuts cancel.
  EXPECT_NEAR(psiAt(s, 5, 25), psiAt(s, 5, 26), 0.01f);
  EXPECT_NEAR(s.result.psiMin, -20.0f, 0.001f);
}

TEST(WellsInUniformFlow, FieldsAreTheUniformFlowPlusOneLogarithmPerWell) {
  const ProblemState s = calculated(3, [](ProblemState& p) {
    p.problem.flowAngle = 30.0f;
    setWells(p, {{{310.0f, 270.0f, 150.0f}}});
  });
  const double alpha = 30.0 * M_PI / 180;
  for (int i : {0, 17, 50}) {
    for (int j : {0, 11, 40}) {
      const double x = s.result.xCoords[i], y = s.result.zCoords[j];
      const double r2 = (x - 310) * (x - 310) + (y - 270) * (y - 270);
      const double phi =
          -0.02 * (x * std::cos(alpha) + y * std::sin(alpha)) - 150 / (4 * M_PI * 10) * std::log(r2);
      const double psi = 0.02 * (x * std::sin(alpha) - y * std::cos(alpha)) -
                         150 / (2 * M_PI * 10) * std::atan2(y - 270, x - 310);
      EXPECT_NEAR(headAt(s, i, j), phi, 1e-4) << i << "," << j;
      EXPECT_NEAR(psiAt(s, i, j), psi, 1e-4) << i << "," << j;
    }
  }
}

TEST(WellsInUniformFlow, NodeOnAWellHoldsTheLogarithmAtItsSmallestDistance) {
  // The well sits on the node x = 200 of row 10 (y = 200), which stays, since the
  // pair goes 0.001 beside the cut and only rows within 0.0011 are removed.
  const ProblemState s = calculated(3, [](ProblemState& p) {
    p.problem.uniformVelocity = 0.0f;
    setWells(p, {{{200.0f, 210.0f, 40.0f}}});
  });
  ASSERT_EQ(s.result.resultNz, 53);
  const int pairBelow = s.result.psiBandEnd[0];
  EXPECT_EQ(s.result.zCoords[pairBelow], static_cast<float>(210.0 - 0.001));
  const double held = std::log(static_cast<double>(0.001f)) * (-40.0 / (10 * 12.566370010375977));
  EXPECT_EQ(headAt(s, 10, pairBelow), static_cast<float>(held));
  EXPECT_TRUE(std::isfinite(s.result.headMax));
}

struct RowCase {
  const char* name;
  std::vector<std::array<float, 3>> wells;
  int resultNz;
  int psiBandCount;
  std::vector<int> psiBandEnd;
};

void PrintTo(const RowCase& c, std::ostream* os) {
  *os << c.name;
}

class WellRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(WellRows, AreRemovedInsertedAndBandedAsTheWellsRequire) {
  const RowCase& c = GetParam();
  const ProblemState s = calculated(3, [&](ProblemState& p) { setWells(p, c.wells); });
  EXPECT_EQ(s.result.resultNz, c.resultNz);
  EXPECT_EQ(s.result.psiBandCount, c.psiBandCount);
  for (size_t k = 0; k < c.psiBandEnd.size(); ++k) EXPECT_EQ(s.result.psiBandEnd[k], c.psiBandEnd[k]) << k;
  EXPECT_TRUE(strictlyAscending(rows(s)));
  expectBandsSeparateTheCuts(s);
  EXPECT_EQ(s.result.headGrid.size(), static_cast<size_t>(51 * s.result.resultNz));
  EXPECT_EQ(checkInvariants(s), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WellRows,
    ::testing::Values(
        // The top row is removed; the well then lies above the last row: no pair.
        RowCase{"WellOnTheTopEdge", {{{500.0f, 1000.0f, 100.0f}}}, 50, 1, {50}},
        // One pair for three wells of one y, at the last of them.
        RowCase{"ThreeWellsOfOneY",
                {{{100.0f, 310.0f, 50.0f}}, {{500.0f, 310.0f, -20.0f}}, {{900.0f, 310.0f, 10.0f}}},
                53,
                2,
                {16, 53}},
        // Outside the plan: no row removed, no pair, but it still acts on the fields.
        RowCase{"WellOutsideThePlan", {{{500.0f, 2000.0f, 100.0f}}}, 51, 1, {51}},
        RowCase{"NoWells", {}, 51, 1, {51}},
        // Two wells closer than two offsets share one pair around both.
        RowCase{"WellsCloserThanTheirPairs",
                {{{300.0f, 610.0f, 50.0f}}, {{700.0f, 610.0015f, -50.0f}}},
                53,
                2,
                {31, 53}},
        // Apart by more than two offsets: a pair each, in the same interval.
        RowCase{"WellsInOneIntervalApart",
                {{{300.0f, 610.0f, 50.0f}}, {{700.0f, 615.0f, -50.0f}}},
                55,
                3,
                {31, 33, 55}},
        // The plan's bottom row at a well is removed, and the well is not marked.
        RowCase{
            "WellOnTheBottomEdge", {{{500.0f, 0.0f, 100.0f}}, {{500.0f, 505.0f, 100.0f}}}, 52, 2, {25, 52}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WellsInUniformFlow, ComeBackSortedByYWithTheirOwnXAndRate) {
  const ProblemState s = calculated(3, [](ProblemState& p) {
    setWells(
        p,
        {{{1.0f, 900.0f, 10.0f}}, {{2.0f, 300.0f, 20.0f}}, {{3.0f, 600.0f, 30.0f}}, {{4.0f, 300.0f, 40.0f}}});
  });
  EXPECT_EQ(wellYs(s), (std::vector<float>{300.0f, 300.0f, 600.0f, 900.0f}));
  EXPECT_EQ(wellXs(s), (std::vector<float>{2.0f, 4.0f, 3.0f, 1.0f}));  // equal y keep their order
  EXPECT_EQ(wellRates(s), (std::vector<float>{20.0f, 40.0f, 30.0f, 10.0f}));
}

TEST(WellRows, DeriveOneRowEntryPerIntervalHoldingAWell) {
  ProblemState s;
  setWells(s,
           {{{0.0f, 710.0f, 1.0f}}, {{0.0f, 130.0f, 1.0f}}, {{0.0f, -50.0f, 1.0f}}, {{0.0f, 135.0f, 1.0f}}});
  // Rows 0, 20, ..., 1000 as the driver lays them out.
  const GridLayout layout = layOut(s.problem, problemExtent(s.problem), 51, 51);
  EXPECT_EQ(layout.wellOrder, (std::vector<int32_t>{2, 1, 3, 0}));
  testing::applyLayout(s, layout);
  EXPECT_EQ(wellYs(s), (std::vector<float>{-50.0f, 130.0f, 135.0f, 710.0f}));
  // -50 lies below every row (dropped); 130 and 135 share interval 6 (kept: the last); 710 is in interval 35.
  EXPECT_EQ(s.fileOnly.wellRow[0], 8);
  EXPECT_EQ(s.fileOnly.psiBandCutY[0], 135.0f);
  EXPECT_EQ(s.fileOnly.wellRow[1], 37);
  EXPECT_EQ(s.fileOnly.psiBandCutY[1], 710.0f);
}

// The row work written as plainly as it reads, one row and one well at a time.
void plainAdjustWellRows(ProblemState& s) {
  std::vector<float>& z = s.result.zCoords;
  int rows = s.result.resultNz;
  for (int j = 0; j < rows;) {
    bool near = false;
    for (int w = 0; w < s.problem.wellCount(); ++w)
      near = near || std::fabs(static_cast<double>(z[j]) - s.problem.wells[w].y) < 0.0011;
    if (near) {
      for (int r = j; r + 1 < rows; ++r) z[r] = z[r + 1];
      --rows;
    } else {
      ++j;
    }
  }
  s.result.resultNz = rows;
  // Stable insertion sort by y, then wellRow and psiBandCutY as the wells' rows derive them.
  for (int w = 1; w < s.problem.wellCount(); ++w)
    for (int v = w; v > 0 && s.problem.wells[v - 1].y > s.problem.wells[v].y; --v) {
      std::swap(s.problem.wells[v].x, s.problem.wells[v - 1].x);
      std::swap(s.problem.wells[v].y, s.problem.wells[v - 1].y);
      std::swap(s.problem.wells[v].rate, s.problem.wells[v - 1].rate);
    }
  ensureAtLeast(s.fileOnly.wellRow, s.problem.wellCount());
  ensureAtLeast(s.fileOnly.psiBandCutY, s.problem.wellCount());
  for (int w = 0; w < s.problem.wellCount(); ++w) {
    s.fileOnly.psiBandCutY[w] = s.problem.wells[w].y;
    s.fileOnly.wellRow[w] = 0;
    for (int k = 0; k + 1 < rows; ++k)
      if (z[k] < s.problem.wells[w].y && s.problem.wells[w].y <= z[k + 1]) {
        s.fileOnly.wellRow[w] = k + 2;
        break;
      }
  }
  int kept = 0;
  for (int w = 0; w < s.problem.wellCount(); ++w) {
    if (s.fileOnly.wellRow[w] == 0) continue;
    if (kept > 0 && s.fileOnly.wellRow[kept - 1] == s.fileOnly.wellRow[w]) --kept;
    s.fileOnly.wellRow[kept] = s.fileOnly.wellRow[w];
    s.fileOnly.psiBandCutY[kept] = s.fileOnly.psiBandCutY[w];
    ++kept;
  }
  // Pairs: one per marked well, overlapping ones merged, inserted one at a time.
  struct Pair {
    int interval;
    float below, above;
  };
  std::vector<Pair> pairs;
  for (int w = 0; rows >= 2 && w < s.problem.wellCount(); ++w) {
    const float y = s.problem.wells[w].y;
    if (!(z[0] <= y && y <= z[rows - 1]) || (w + 1 < s.problem.wellCount() && s.problem.wells[w + 1].y == y))
      continue;
    int interval = -1;
    for (int l = 0; l + 1 < rows && interval < 0; ++l)
      if (z[l] < y && y < z[l + 1]) interval = l;
    if (interval < 0) continue;
    const float below = static_cast<float>(y - 0.001), above = static_cast<float>(y + 0.001);
    if (!pairs.empty() && pairs.back().interval == interval && below <= pairs.back().above)
      pairs.back().above = above;
    else
      pairs.push_back({interval, below, above});
  }
  ensureAtLeast(s.result.psiBandEnd, s.problem.wellCount() + 1);
  ensureAtLeast(s.fileOnly.psiBandCutY, s.problem.wellCount() + 1);
  z.resize(static_cast<size_t>(rows) + 2 * pairs.size() + 2);
  for (size_t c = 0; c < pairs.size(); ++c) {
    const int l = pairs[c].interval + 2 * static_cast<int>(c);
    for (int r = rows - 1; r >= l + 1; --r) z[r + 2] = z[r];
    z[l + 1] = pairs[c].below;
    z[l + 2] = pairs[c].above;
    rows += 2;
    s.result.psiBandEnd[c] = l + 1;
  }
  s.result.resultNz = rows;
  s.result.psiBandCount = static_cast<int>(pairs.size()) + 1;
  s.result.psiBandEnd[pairs.size()] = rows;
}

TEST(AdjustWellRows, MatchesThePlainRowByRowWorkOnRandomPlans) {
  std::mt19937 random(20261218);
  for (int trial = 0; trial < 300; ++trial) {
    ProblemState s;
    const int nz = std::uniform_int_distribution<int>(2, 400)(random);
    testing::setGrid(s, 3, nz);
    // Rows over 0..10: with many rows they lie closer than the removal distance.
    for (int j = 0; j < nz; ++j) s.result.zCoords[j] = static_cast<float>(10.0 * j / (nz - 1));
    std::vector<std::array<float, 3>> wells;
    const int count = std::uniform_int_distribution<int>(0, 25)(random);
    for (int w = 0; w < count; ++w) {
      float y = std::uniform_real_distribution<float>(-1.0f, 11.0f)(random);
      const int kind = std::uniform_int_distribution<int>(0, 3)(random);
      if (kind == 1 && nz > 0)
        y = s.result.zCoords[std::uniform_int_distribution<int>(0, nz - 1)(random)];  // on a row
      if (kind == 2 && !wells.empty()) y = wells.back()[1] + 0.0015f;  // closer than two offsets
      if (kind == 3 && !wells.empty()) y = wells.back()[1];            // the same y
      wells.push_back({{static_cast<float>(w), y, static_cast<float>(w + 1)}});
    }
    setWells(s, wells);
    ProblemState plain = s;
    GridLayout layout;
    layout.zs.assign(s.result.zCoords.begin(), s.result.zCoords.begin() + nz);
    layout.xs.assign(s.result.xCoords.begin(), s.result.xCoords.begin() + s.result.resultNx);
    layout.requestedRows = nz;
    layOutWellRows(s.problem, layout);
    testing::applyLayout(s, layout);
    plainAdjustWellRows(plain);
    ASSERT_EQ(s.result.resultNz, plain.result.resultNz) << trial;
    ASSERT_TRUE(std::equal(plain.result.zCoords.begin(), plain.result.zCoords.begin() + plain.result.resultNz,
                           s.result.zCoords.begin()))
        << trial;
    ASSERT_EQ(s.result.psiBandCount, plain.result.psiBandCount) << trial;
    ASSERT_TRUE(std::equal(plain.result.psiBandEnd.begin(),
                           plain.result.psiBandEnd.begin() + plain.result.psiBandCount,
                           s.result.psiBandEnd.begin()))
        << trial;
    ASSERT_EQ(wellYs(s), wellYs(plain)) << trial;
    ASSERT_EQ(wellXs(s), wellXs(plain)) << trial;
    ASSERT_EQ(s.fileOnly.wellRow, plain.fileOnly.wellRow) << trial;
    ASSERT_EQ(s.fileOnly.psiBandCutY, plain.fileOnly.psiBandCutY) << trial;
  }
}

TEST(WellsInUniformFlow, LargeCoordinatesStillGiveAscendingRowsAndSeparatedBands) {
  // At 5e6 m single precision steps by 0.5, so 0.001 beside a well is the well itself.
  const ProblemState s = calculated(3, [](ProblemState& p) {
    p.problem.wellDomainYMin = 5'000'000.0f;
    p.problem.wellDomainYMax = 5'001'000.0f;
    setWells(p, {{{300.0f, 5'000'510.0f, 100.0f}}});
  });
  EXPECT_TRUE(strictlyAscending(rows(s)));
  EXPECT_EQ(s.result.psiBandCount, 2);
  expectBandsSeparateTheCuts(s);
}

}  // namespace
}  // namespace quorlan
