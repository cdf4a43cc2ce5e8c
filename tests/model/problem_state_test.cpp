/*
 * Pins the values a default ProblemState starts with, what resizeGrids keeps and what it clears,
 * and how checkInvariants reports a broken state. The tests build on the same default state, whose
 * grid has 51 points each way, 20 apart. An empty text from checkInvariants means that the lists
 * agree with their counts.
 */
#include "model/problem_state.h"

#include <gtest/gtest.h>

#include "support/list_columns.h"

namespace quorlan {
namespace {

TEST(ProblemState, StartValues) {
  const ProblemState s;
  ASSERT_EQ(s.result.xCoords.size(), 51u);
  ASSERT_EQ(s.result.zCoords.size(), 51u);
  for (int i = 0; i < 51; ++i) {
    EXPECT_EQ(s.result.xCoords[i], 20.0f * i);
    EXPECT_EQ(s.result.zCoords[i], 20.0f * i);
  }
  EXPECT_EQ(s.result.headGrid, std::vector<float>(51 * 51, 0.0f));
  EXPECT_EQ(s.result.psiGrid, std::vector<float>(51 * 51, 0.0f));
  EXPECT_EQ(s.levels.headLevels, std::vector<float>(40, 0.0f));
  EXPECT_EQ(s.levels.psiLevels, std::vector<float>(40, 0.0f));
  EXPECT_EQ(s.levels.workLevels, std::vector<float>(40, 0.0f));
  EXPECT_EQ(s.problem.problemType, 3);
  EXPECT_EQ(wellXs(s), (std::vector<float>{200, 800}));
  EXPECT_EQ(wellYs(s), (std::vector<float>{500, 500}));
  EXPECT_EQ(wellRates(s), (std::vector<float>{200, -200}));
  EXPECT_EQ(s.fileOnly.wellRow.at(0), 1);
  EXPECT_EQ(s.result.psiBandEnd.at(0), 1);
  EXPECT_EQ(segmentEnds(s), std::vector<float>{200});
  EXPECT_EQ(segmentSlopes(s), std::vector<float>{0.5f});
  EXPECT_EQ(s.fileOnly.plotShowRest[5], 2);  // plotShow[9]
  EXPECT_EQ(s.fileOnly.plotIndex[9], 9);
  EXPECT_EQ(checkInvariants(s), "");
}

TEST(ProblemState, ResizeGridsKeepsLeadingCoordinatesAndZeroesGrids) {
  ProblemState s;
  // A value other than zero, so that a grid that is merely resized and not cleared would show.
  s.result.headGrid[7] = 3.0f;
  resizeGrids(s, 61, 41);
  ASSERT_EQ(s.result.xCoords.size(), 61u);
  ASSERT_EQ(s.result.zCoords.size(), 41u);
  for (int i = 0; i <= 50; ++i) EXPECT_EQ(s.result.xCoords[i], 20.0f * i);
  // Added coordinates are 0; they do not carry on the spacing of 20.
  for (int i = 51; i < 61; ++i) EXPECT_EQ(s.result.xCoords[i], 0.0f);
  for (int j = 0; j <= 40; ++j) EXPECT_EQ(s.result.zCoords[j], 20.0f * j);
  EXPECT_EQ(s.result.headGrid, std::vector<float>(61 * 41, 0.0f));
  EXPECT_EQ(s.result.psiGrid, std::vector<float>(61 * 41, 0.0f));
  EXPECT_EQ(s.result.resultNx, 61);
  EXPECT_EQ(s.result.resultNz, 41);
  // Only the result takes the new size; the problem keeps the grid it asks for.
  EXPECT_EQ(s.problem.nx, 51);
  EXPECT_EQ(s.problem.nz, 51);
  EXPECT_EQ(checkInvariants(s), "");
}

TEST(ProblemState, InvariantsNameTheShortList) {
  ProblemState s;
  s.fileOnly.psiBandCutY.resize(1);
  EXPECT_EQ(checkInvariants(s), "psiBandCutY shorter than psiBandCount");
}

}  // namespace
}  // namespace quorlan
