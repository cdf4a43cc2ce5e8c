// An undo step's record of a change: applying a side gives that side bit for bit,
// and the grids are kept only when the change touched them.
#include "model/state_change.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/same_bits.h"
#include "solvers/calculate.h"

namespace quorlan {
namespace {

// Solves the default problem. A failed calculation is noted with EXPECT, not ASSERT, because
// ASSERT returns without a value and so cannot stand in a function that returns one.
ProblemState calculated() {
  ProblemState state;
  EXPECT_EQ(calculate(state), std::nullopt);
  return state;
}

TEST(StateChangeTest, EachSideIsRestoredBitForBitResultsIncluded) {
  const ProblemState before = calculated();
  ProblemState after = before;
  after.problem.wells[0].y = 300.0f;
  ASSERT_EQ(calculate(after), std::nullopt);
  const StateChange change = StateChange::between(before, after);
  EXPECT_TRUE(change.changesResult());

  // Starts on the after side, goes back and then forward on the same object, so the second apply
  // works on what the first one left.
  ProblemState state = after;
  change.apply(state, ChangeSide::before);
  EXPECT_TRUE(sameBits(state, before));
  change.apply(state, ChangeSide::after);
  EXPECT_TRUE(sameBits(state, after));
}

TEST(StateChangeTest, AParameterChangeKeepsNoGridsAndIsSmall) {
  const ProblemState before = calculated();
  ProblemState after = before;
  // Set without calculating again, so both states hold the same grids and the change has no reason
  // to keep them.
  after.display.zDisplayScale = 2.0f;
  const StateChange change = StateChange::between(before, after);
  EXPECT_FALSE(change.changesResult());
  EXPECT_FALSE(change.isEmpty());
  EXPECT_LT(change.bytes(), 10'000);
  // Two separate calculations of the same default problem: however little differs between them,
  // the record itself still counts for some bytes.
  EXPECT_GT(StateChange::between(before, calculated()).bytes(), 0);

  ProblemState state = after;
  change.apply(state, ChangeSide::before);
  EXPECT_TRUE(sameBits(state, before));
}

struct BitCase {
  const char* name;
  float before;
  float after;
  // The expected isEmpty(), for the parameter and for the grid value alike.
  bool empty;
};

class StateChangeBitsTest : public ::testing::TestWithParam<BitCase> {};

// == would call 0 and -0 the same and a NaN different from itself; undo must not.
TEST_P(StateChangeBitsTest, ChangesAreToldByTheirBits) {
  const BitCase& c = GetParam();
  ProblemState before;
  before.problem.flowAngle = c.before;
  before.result.headGrid[7] = c.before;
  ProblemState after = before;
  after.problem.flowAngle = c.after;
  const StateChange parameter = StateChange::between(before, after);
  EXPECT_EQ(parameter.isEmpty(), c.empty);

  // Drops the changed angle, so that the grid value is the one difference in the second half.
  after = before;
  after.result.headGrid[7] = c.after;
  const StateChange grid = StateChange::between(before, after);
  EXPECT_EQ(grid.isEmpty(), c.empty);
  EXPECT_EQ(grid.changesResult(), !c.empty);
  ProblemState state = after;
  grid.apply(state, ChangeSide::before);
  EXPECT_TRUE(sameBits(state, before));
}

// One constant for both sides of NaNItself, so their bits are the same and the change must be
// empty.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(Values, StateChangeBitsTest,
                         ::testing::Values(BitCase{"Same", 1.5f, 1.5f, true},
                                           BitCase{"Other", 1.5f, 2.5f, false},
                                           BitCase{"SignOfZero", 0.0f, -0.0f, false},
                                           BitCase{"NaNItself", kNaN, kNaN, true},
                                           BitCase{"NaNFromNumber", 1.0f, kNaN, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StateChangeTest, JoinedStepsGoFromTheFirstBeforeToTheLastAfter) {
  const ProblemState start = calculated();
  ProblemState middle = start;
  middle.problem.wells[1].x = 700.0f;  // moved, not calculated
  // Copied from middle and then calculated: the first step changes a parameter and no grid, the
  // second one the grids. The joined step must therefore take the grids of its before side from
  // the second step, where they still equal those of start.
  ProblemState end = middle;
  ASSERT_EQ(calculate(end), std::nullopt);
  const StateChange joined =
      StateChange::joined(StateChange::between(start, middle), StateChange::between(middle, end));
  EXPECT_TRUE(joined.changesResult());
  ProblemState state = end;
  joined.apply(state, ChangeSide::before);
  EXPECT_TRUE(sameBits(state, start));
  joined.apply(state, ChangeSide::after);
  EXPECT_TRUE(sameBits(state, end));

  // Moved there and back again: nothing is left to undo.
  const StateChange back =
      StateChange::joined(StateChange::between(start, middle), StateChange::between(middle, start));
  // Both steps differ from nothing on their own; the joined one has to compare its outer sides,
  // start with start, to be empty.
  EXPECT_TRUE(back.isEmpty());
}

}  // namespace
}  // namespace quorlan
