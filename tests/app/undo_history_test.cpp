// The document's undo history without a window: steps apply and undo through
// their target, a drag merges into one step, and the memory cap drops the oldest
// steps while the clean state stays where it was saved.
#include "app/undo_history.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "model/same_bits.h"

namespace quorlan {
namespace {

class StateHolder : public StateTarget {
 public:
  // Results that are not all zeros, so that every step keeps its grids whole.
  StateHolder() { state.result.psiGrid[0] = 0.5f; }
  void applyChange(const StateChange& change, ChangeSide side) override { change.apply(state, side); }
  ProblemState state;
};

class UndoHistoryTest : public ::testing::Test {
 protected:
  // A step that sets the first well's x; `grid` makes it carry the result too.
  std::unique_ptr<StateChangeCommand> setX(float x, bool grid = false) {
    ProblemState next = target.state;
    next.problem.wells[0].x = x;
    if (grid) next.result.headGrid[0] = x;
    return std::make_unique<ParameterFormCommand>(target, StateChange::between(target.state, next),
                                                  QStringLiteral("Input"));
  }
  std::unique_ptr<StateChangeCommand> drag(float x, int64_t serial) {
    ProblemState next = target.state;
    next.problem.wells[0].x = x;
    return std::make_unique<MoveWellCommand>(target, StateChange::between(target.state, next),
                                             QStringLiteral("Move Well 1"), serial, 0);
  }
  float x() const { return target.state.problem.wells[0].x; }

  StateHolder target;
  UndoHistory history;
};

TEST_F(UndoHistoryTest, UndoAndRedoWalkThroughTheSteps) {
  const ProblemState start = target.state;
  history.push(setX(1));
  history.push(setX(2));
  EXPECT_EQ(x(), 2.0f);
  EXPECT_EQ(history.stack().undoText(), "Input");
  history.stack().undo();
  EXPECT_EQ(x(), 1.0f);
  history.stack().undo();
  EXPECT_TRUE(sameBits(target.state, start));
  EXPECT_TRUE(history.isClean());
  history.stack().redo();
  EXPECT_EQ(x(), 1.0f);
  EXPECT_FALSE(history.isClean());
}

TEST_F(UndoHistoryTest, TheStepsOfOneDragMergeAndAnotherDragIsItsOwnStep) {
  history.push(drag(10, 1));
  history.push(drag(20, 1));
  history.push(drag(30, 1));
  history.push(drag(40, 2));
  EXPECT_EQ(history.stack().count(), 2);
  history.stack().undo();
  EXPECT_EQ(x(), 30.0f);
  history.stack().undo();
  EXPECT_EQ(x(), 200.0f);
}

TEST_F(UndoHistoryTest, BeyondTheCapTheOldestStepsGoAndTheRestStillUndo) {
  const int64_t stepBytes = setX(-1, true)->bytes();
  history.setMemoryCap(3 * stepBytes + stepBytes / 2);
  history.push(setX(1, true));
  history.markClean();  // saved here
  for (float v : {2.0f, 3.0f, 4.0f, 5.0f}) history.push(setX(v, true));
  EXPECT_EQ(history.stack().count(), 3);
  EXPECT_LE(history.bytes(), history.memoryCap());
  EXPECT_EQ(x(), 5.0f);
  EXPECT_EQ(history.stack().undoText(), "Input");
  for (float v : {4.0f, 3.0f, 2.0f}) {
    history.stack().undo();
    EXPECT_EQ(x(), v);
    EXPECT_FALSE(history.isClean());  // the saved step was dropped: never clean again
  }
  EXPECT_FALSE(history.stack().canUndo());
  history.stack().redo();
  EXPECT_EQ(x(), 3.0f);
}

TEST_F(UndoHistoryTest, TheCleanStateSurvivesADropWhenItsStepIsKept) {
  const int64_t stepBytes = setX(-1, true)->bytes();
  history.setMemoryCap(2 * stepBytes + stepBytes / 2);
  history.push(setX(1, true));
  history.push(setX(2, true));
  history.markClean();
  history.push(setX(3, true));
  EXPECT_EQ(history.stack().count(), 2);
  EXPECT_FALSE(history.isClean());
  history.stack().undo();
  EXPECT_EQ(x(), 2.0f);
  EXPECT_TRUE(history.isClean());
}

TEST_F(UndoHistoryTest, AStepLargerThanTheCapIsMadeButNotKept) {
  history.push(setX(1));
  history.setMemoryCap(setX(-1, true)->bytes() - 1);
  history.push(setX(2, true));
  EXPECT_EQ(x(), 2.0f);
  EXPECT_EQ(target.state.result.headGrid[0], 2.0f);
  EXPECT_FALSE(history.stack().canUndo());
  EXPECT_FALSE(history.isClean());  // the work is not saved
  history.clear();
  EXPECT_TRUE(history.isClean());
}

TEST_F(UndoHistoryTest, ATooLargeChangeIsSaidAndTheStepsBeforeItStayWhenTheyLeadBack) {
  history.push(setX(1, true));
  const ProblemState beforeTwo = target.state;
  history.push(setX(2, true));  // holds whole states: its undo leads back to beforeTwo
  history.markClean();
  QSignalSpy said(&history, &UndoHistory::notKept);
  const std::unique_ptr<StateChangeCommand> large = setX(3, true);
  const int64_t largeBytes = large->bytes();
  history.setMemoryCap(largeBytes - 1);
  history.push(setX(3, true));
  EXPECT_EQ(x(), 3.0f);
  ASSERT_EQ(said.count(), 1);
  EXPECT_EQ(said[0][0].toString(), "Input");
  EXPECT_EQ(said[0][1].toLongLong(), largeBytes);
  EXPECT_FALSE(history.isClean());  // the document stands at none of the steps
  EXPECT_EQ(history.stack().count(), 2);
  history.stack().undo();
  EXPECT_TRUE(sameBits(target.state, beforeTwo));
  history.stack().undo();
  EXPECT_EQ(x(), 200.0f);
  history.stack().redo();
  history.stack().redo();
  EXPECT_EQ(x(), 2.0f);
  EXPECT_FALSE(history.isClean());
  EXPECT_EQ(notKeptText("Calculate", 300 << 20, kUndoMemoryCap),
            "Calculate cannot be undone: it needs 300 MB, more than the 256 MB the undo history keeps.");
}

TEST_F(UndoHistoryTest, GridsOfZerosAFormLeftAreKeptAsTheirSizeAndComeBackBitForBit) {
  // A form resizes the grids to zeros; the calculation then fills them.
  ProblemState resized = target.state;
  resizeGrids(resized, 400, 300);  // zeros
  const auto form = std::make_unique<ParameterFormCommand>(target, StateChange::between(target.state, resized),
                                                           QStringLiteral("Options"));
  const int64_t gridBytes = int64_t{400} * 300 * 2 * static_cast<int64_t>(sizeof(float));
  EXPECT_LT(form->bytes(), gridBytes / 4);
  history.push(std::make_unique<ParameterFormCommand>(target, StateChange::between(target.state, resized),
                                                      QStringLiteral("Options")));
  ProblemState calculated = target.state;
  for (size_t k = 0; k < calculated.result.headGrid.size(); ++k) {
    calculated.result.headGrid[k] = static_cast<float>(k);
    calculated.result.psiGrid[k] = -static_cast<float>(k);
  }
  calculated.result.psiGrid[1] = -0.0f;  // not a zero to leave out
  auto calculate = std::make_unique<CalculateCommand>(target, StateChange::between(target.state, calculated));
  EXPECT_LT(calculate->bytes(), gridBytes + gridBytes / 4);
  history.setMemoryCap(gridBytes + gridBytes / 2);  // one filled result, not two
  history.push(std::move(calculate));
  EXPECT_EQ(history.stack().count(), 2);
  history.stack().undo();
  EXPECT_TRUE(sameBits(target.state, resized));
  EXPECT_EQ(target.state.result.headGrid.size(), size_t{400} * 300);
  history.stack().redo();
  EXPECT_TRUE(sameBits(target.state, calculated));
  history.stack().undo();
  history.stack().undo();
  EXPECT_EQ(target.state.result.resultNx, ProblemState().result.resultNx);
}

}  // namespace
}  // namespace quorlan
