// The two level rules: the calculation's accumulated levels start one interval
// above the minimum; the Contours form's stepped levels start at the minimum and
// do not accumulate rounding.
#include "model/contour_levels.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorlan {
namespace {

TEST(ContourLevelRules, AccumulatedLevelsStartOneIntervalUpAndKeepASpare) {
  std::vector<float> levels(4, -1.0f);
  EXPECT_EQ(accumulatedLevels(levels, 3, 0.0f, 1.0f, 0.25f), 3);
  EXPECT_EQ(levels, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
}

TEST(ContourLevelRules, AccumulatedLevelsEndWhereTheRoundingReachesTheMaximum) {
  std::vector<float> levels(4, -1.0f);
  EXPECT_EQ(accumulatedLevels(levels, 3, 0.0f, 0.5f, 0.25f), 1);
  EXPECT_EQ(levels[1], 0.5f);   // the spare
  EXPECT_EQ(levels[2], -1.0f);  // nothing written after it
}

TEST(ContourLevelRules, SteppedLevelsStartAtTheMinimumWithoutAccumulatingRounding) {
  const std::vector<float> stepped = steppedLevels(0.0f, 0.1f, 31);
  EXPECT_EQ(stepped.front(), 0.0f);
  EXPECT_EQ(stepped.back(), 3.0f);  // 30 * 0.1 formed in double, rounded once
  std::vector<float> accumulated(31);
  accumulatedLevels(accumulated, 30, -0.1f, 10.0f, 0.1f);
  EXPECT_NE(accumulated[29], 3.0f);  // thirty single-precision additions drift
}

}  // namespace
}  // namespace quorlan
