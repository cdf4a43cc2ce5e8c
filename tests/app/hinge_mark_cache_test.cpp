// The window's hinge marks: the last problem's answer is kept, never handed to
// another problem, and an annotation switched off still shows none.
#include "app/hinge_mark_cache.h"

#include <gtest/gtest.h>

#include "analysis/hinge_marks.h"

namespace quorlan {
namespace {

ProblemState sinusoidal(float waves) {
  ProblemState state;
  state.problem.problemType = 1;
  state.problem.sineWaveCount = waves;
  state.display.annotations.hingePoints = true;
  return state;
}

TEST(HingeMarkCache, GivesEachProblemItsOwnMarksAndNoneWhenTheAnnotationIsOff) {
  HingeMarkCache cache;
  const ProblemState four = sinusoidal(4.0f);
  const ProblemState two = sinusoidal(2.0f);
  const std::vector<WorldPoint> fourMarks = analysis::hingePointMarks(four);
  const std::vector<WorldPoint> twoMarks = analysis::hingePointMarks(two);
  ASSERT_FALSE(fourMarks.empty());
  ASSERT_NE(fourMarks.size(), twoMarks.size());

  EXPECT_EQ(cache.marksOf(four), fourMarks);
  EXPECT_EQ(cache.marksOf(four), fourMarks);  // kept
  EXPECT_EQ(cache.marksOf(two), twoMarks);    // another problem: found anew
  ProblemState off = two;
  off.display.annotations.hingePoints = false;
  EXPECT_TRUE(cache.marksOf(off).empty());
  EXPECT_EQ(cache.marksOf(four), fourMarks);
}

}  // namespace
}  // namespace quorlan
