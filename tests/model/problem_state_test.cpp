#include "model/problem_state.h"

#include <gtest/gtest.h>

namespace quorlan {
namespace {

TEST(ProblemState, StartValues) {
  const ProblemState s;
  ASSERT_EQ(s.xCoords.size(), 51u);
  ASSERT_EQ(s.zCoords.size(), 51u);
  for (int i = 0; i < 51; ++i) {
    EXPECT_EQ(s.xCoords[i], 20.0f * i);
    EXPECT_EQ(s.zCoords[i], 20.0f * i);
  }
  EXPECT_EQ(s.headGrid, std::vector<float>(51 * 51, 0.0f));
  EXPECT_EQ(s.psiGrid, std::vector<float>(51 * 51, 0.0f));
  EXPECT_EQ(s.headLevels, std::vector<float>(40, 0.0f));
  EXPECT_EQ(s.psiLevels, std::vector<float>(40, 0.0f));
  EXPECT_EQ(s.workLevels, std::vector<float>(40, 0.0f));
  EXPECT_EQ(s.problemType, 3);
  EXPECT_EQ(s.wellX, (std::vector<float>{200, 800}));
  EXPECT_EQ(s.wellY, (std::vector<float>{500, 500}));
  EXPECT_EQ(s.wellRate, (std::vector<float>{200, -200}));
  EXPECT_EQ(s.wellRow.at(0), 1);
  EXPECT_EQ(s.psiBandEnd.at(0), 1);
  EXPECT_EQ(s.segmentLengths, std::vector<float>{200});
  EXPECT_EQ(s.segmentSlopes, std::vector<float>{0.5f});
  EXPECT_EQ(s.plotShow[9], 2);
  EXPECT_EQ(s.plotIndex[9], 9);
  EXPECT_EQ(checkInvariants(s), "");
}

TEST(ProblemState, ResizeGridsKeepsLeadingCoordinatesAndZeroesGrids) {
  ProblemState s;
  s.headGrid[7] = 3.0f;
  resizeGrids(s, 61, 41);
  ASSERT_EQ(s.xCoords.size(), 61u);
  ASSERT_EQ(s.zCoords.size(), 41u);
  for (int i = 0; i <= 50; ++i) EXPECT_EQ(s.xCoords[i], 20.0f * i);
  for (int i = 51; i < 61; ++i) EXPECT_EQ(s.xCoords[i], 0.0f);
  for (int j = 0; j <= 40; ++j) EXPECT_EQ(s.zCoords[j], 20.0f * j);
  EXPECT_EQ(s.headGrid, std::vector<float>(61 * 41, 0.0f));
  EXPECT_EQ(s.psiGrid, std::vector<float>(61 * 41, 0.0f));
  EXPECT_EQ(s.resultNx, 61);
  EXPECT_EQ(s.resultNz, 41);
  EXPECT_EQ(s.nx, 51);
  EXPECT_EQ(s.nz, 51);
  EXPECT_EQ(checkInvariants(s), "");
}

TEST(ProblemState, InvariantsNameTheShortList) {
  ProblemState s;
  s.psiBandCutY.resize(1);
  EXPECT_EQ(checkInvariants(s), "psiBandCutY shorter than psiBandCount");
}

}  // namespace
}  // namespace quorlan
