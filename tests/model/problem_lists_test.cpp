/*
 * Checks that changeSlopeCount, growing an empty segment list to two, ends both new segments at
 * the domain length of 300 and gives them slope 0.
 */
#include "model/problem_lists.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/list_columns.h"

namespace quorlan {
namespace {

TEST(ProblemListsTest, GrowingSlopesFromNoSegmentStartsAtTheDomainLengthWithSlopeZero) {
  ProblemState state;
  state.problem.segments.clear();
  state.problem.domainLength = 300.0f;
  changeSlopeCount(state, 2);
  EXPECT_EQ(segmentEnds(state), (std::vector<float>{300, 300}));
  EXPECT_EQ(segmentSlopes(state), (std::vector<float>{0, 0}));
}

}  // namespace
}  // namespace quorlan
