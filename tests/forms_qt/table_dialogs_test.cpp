/*
 * Drives the well and slope tables with key and mouse events and follows a value through three
 * places: the text in the open editor, the table's cell texts, and the problem state. Enter or a
 * click on another cell moves the editor's text into the cell texts, and OK parses those into the
 * state. The count form works on the state directly and then refills the cells from it. A fixture
 * builds each table over its own state and scripted dialogs, so a step for the count form must be
 * queued before its button is clicked.
 */
#include "forms_qt/table_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "support/list_columns.h"
#include "support/scripted_dialogs.h"

namespace quorlan {
namespace {

using testing::ScriptedDialogs;

// A table shown on screen, with the keyboard focus on its grid.
template <typename Table>
class ShownTable : public ::testing::Test {
 protected:
  // The focus is set last, once the window is active and exposed, because the tests read
  // hasFocus() and send keys to the grid.
  void SetUp() override {
    table = std::make_unique<Table>(state, dialogs);
    table->show();
    QApplication::setActiveWindow(table.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
    grid()->setFocus();
  }

  CEditableGrid* grid() const { return table->grid(); }

  // The centre of data cell (row, col) in grid coordinates, on the viewport.
  QPoint cellCentre(int row, int col) const {
    // Grid rows count the heading as row 0, while the model holds data rows only, so grid row 1 is
    // model row 0. Columns are the same in both.
    return grid()->visualRect(grid()->model()->index(row - 1, col)).center();
  }

  void select(int row, int col) {
    grid()->setGridRow(row);
    grid()->setGridCol(col);
  }

  // Reads the text on screen. The table's cellTexts() is a separate list without the number
  // column, so tests of a commit look at that one too.
  QString cellShown(int row, int col) const { return grid()->item(row - 1, col)->text(); }

  // The table works on this state and these dialogs for as long as it lives. Members are destroyed
  // in reverse order, so both must stay declared above it.
  ProblemState state;
  ScriptedDialogs dialogs;
  std::unique_ptr<Table> table;
};

using WellTable = ShownTable<CWellTableDlg>;
using SlopeTable = ShownTable<CSlopeTableDlg>;

TEST_F(WellTable, FillsHeadsNumbersAndCells) {
  EXPECT_EQ(table->windowTitle(), "Well Information");
  EXPECT_EQ(table->countButton()->text(), "2");
  // Two wells and the heading row.
  EXPECT_EQ(grid()->gridRows(), 3);
  EXPECT_EQ(grid()->gridCols(), 4);
  EXPECT_EQ(grid()->horizontalHeaderItem(0)->text(), "Well No.");
  EXPECT_EQ(grid()->horizontalHeaderItem(3)->text(), "Rate");
  EXPECT_EQ(cellShown(2, 0), "2");
  EXPECT_EQ(cellShown(2, 3), " -200.0000");
  // The width follows the screen resolution in whole pixels: at 96 dpi, 1200 * 96 / 1440 is 80.
  EXPECT_EQ(grid()->columnWidth(1), 1200 * grid()->logicalDpiX() / 1440);
  // The last data cell written is current.
  EXPECT_EQ(grid()->gridRow(), 2);
  EXPECT_EQ(grid()->gridCol(), 3);
}

// Does without the fixture, whose SetUp focuses the grid itself and would hide a table that opens
// with the focus elsewhere.
TEST(TableDialogTest, OpensWithTheFocusOnTheGrid) {
  ProblemState state;
  ScriptedDialogs dialogs;
  CSlopeTableDlg table(state, dialogs);
  table.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
  EXPECT_EQ(table.focusWidget(), table.grid());
}

TEST_F(WellTable, DoubleClickOpensTheCellTextSelectedAndEnterStoresItAgain) {
  QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(1, 1));
  ASSERT_TRUE(grid()->isEditing());
  CCellEdit* editor = grid()->editor();
  EXPECT_EQ(editor->text(), "  200.0000");
  EXPECT_EQ(editor->selectedText(), "  200.0000");
  EXPECT_EQ(editor->geometry(), grid()->visualRect(grid()->model()->index(0, 1)));
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_FALSE(grid()->isEditing());
  EXPECT_EQ(table->cellTexts()[0], "  200.0000");
  EXPECT_TRUE(table->isVisible());  // Enter did not press OK
}

TEST_F(WellTable, TypingStartsANewTextThatEnterCommits) {
  select(2, 3);
  // The key goes to the grid, which opens the editor with that character in place of the old text.
  // The cursor stands after it, so the keys that follow make 75.5.
  QTest::keyClick(grid(), Qt::Key_7);
  ASSERT_TRUE(grid()->isEditing());
  EXPECT_EQ(grid()->editor()->text(), "7");
  EXPECT_EQ(grid()->editor()->cursorPosition(), 1);
  QTest::keyClicks(grid()->editor(), "5.5");
  QTest::keyClick(grid()->editor(), Qt::Key_Enter);
  EXPECT_EQ(cellShown(2, 3), "75.5");
  EXPECT_EQ(table->cellTexts()[5], "75.5");  // row 2, column 3 of four
  EXPECT_EQ(table->cellTexts()[2], "  200.0000");
  EXPECT_TRUE(grid()->hasFocus());
  EXPECT_FALSE(grid()->editor()->text().contains('\n'));
}

TEST_F(WellTable, EnterOnTheGridOpensTheEditorWithTheTextSelected) {
  select(1, 2);
  QTest::keyClick(grid(), Qt::Key_Return);
  ASSERT_TRUE(grid()->isEditing());
  EXPECT_EQ(grid()->editor()->selectedText(), "  500.0000");
  EXPECT_TRUE(table->isVisible());
}

TEST_F(WellTable, KeysThatTypeNothingOpenNoEditor) {
  select(1, 1);
  QTest::keyClick(grid(), Qt::Key_Backspace);
  QTest::keyClick(grid(), Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(grid(), Qt::Key_F2);
  EXPECT_FALSE(grid()->isEditing());
  // A minus sign does open the editor, which shows that the keys above were refused for what they
  // are and not because the grid was deaf to keys.
  QTest::keyClick(grid(), Qt::Key_Minus);
  ASSERT_TRUE(grid()->isEditing());
  EXPECT_EQ(grid()->editor()->text(), "-");
}

TEST_F(WellTable, EscapeDiscardsTheEdit) {
  select(1, 1);
  QTest::keyClick(grid(), Qt::Key_9);
  QTest::keyClick(grid()->editor(), Qt::Key_Escape);
  EXPECT_FALSE(grid()->isEditing());
  EXPECT_EQ(cellShown(1, 1), "  200.0000");
  EXPECT_EQ(table->cellTexts()[0], "  200.0000");
  EXPECT_TRUE(table->isVisible());  // Escape in the editor did not cancel the table
  // With the editor closed this Escape reaches the grid. A QDialog rejects itself on an Escape
  // that no child takes, so the grid has to keep it.
  QTest::keyClick(grid(), Qt::Key_Escape);
  EXPECT_TRUE(table->isVisible());  // nor on the grid
}

TEST_F(WellTable, ChoosingAnotherCellCommitsIntoTheCellBeingEdited) {
  select(1, 1);
  QTest::keyClick(grid(), Qt::Key_4);
  QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(2, 2));
  EXPECT_FALSE(grid()->isEditing());
  // Index 0 is row 1, column 1, where typing began. The clicked cell (2, 2) is index (2 - 1) * 3 +
  // (2 - 1) = 4 and keeps its text.
  EXPECT_EQ(table->cellTexts()[0], "4");
  EXPECT_EQ(table->cellTexts()[4], "  500.0000");
  EXPECT_EQ(grid()->gridRow(), 2);
  EXPECT_EQ(grid()->gridCol(), 2);
}

TEST_F(WellTable, ArrowsAndTabStayInTheGrid) {
  select(1, 1);
  QTest::keyClick(grid(), Qt::Key_Down);
  EXPECT_EQ(grid()->gridRow(), 2);
  QTest::keyClick(grid(), Qt::Key_Right);
  EXPECT_EQ(grid()->gridCol(), 2);
  // Tab would normally hand the focus to the next widget of the dialog; here it moves one cell to
  // the right.
  QTest::keyClick(grid(), Qt::Key_Tab);
  EXPECT_EQ(grid()->gridCol(), 3);
  EXPECT_TRUE(grid()->hasFocus());
  EXPECT_TRUE(table->isVisible());
}

// Unlike a click on another cell, OK does not commit an open editor: the typed 1 is dropped and
// the well keeps x = 200.
TEST_F(WellTable, TextNotCommittedWhenOkIsClickedIsNotStored) {
  select(1, 1);
  QTest::keyClick(grid(), Qt::Key_1);
  QTest::mouseClick(table->findChild<QPushButton*>("ok"), Qt::LeftButton);
  EXPECT_FALSE(table->isVisible());
  EXPECT_EQ(table->accepted(), 1);
  EXPECT_EQ(state.problem.wells[0].x, 200.0f);
}

TEST_F(WellTable, OkStoresCommittedCellsAndAnEmptyCellAsZero) {
  select(1, 1);
  QTest::keyClick(grid(), Qt::Key_1);
  // The text becomes "12.5 " and is stored as 12.5, so a trailing blank does not make a number
  // invalid.
  QTest::keyClicks(grid()->editor(), "2.5 ");
  QTest::keyClick(grid()->editor(), Qt::Key_Return);
  select(2, 3);
  QTest::keyClick(grid(), Qt::Key_Return);
  // Enter opened the editor with the whole text selected, so one Backspace empties it.
  QTest::keyClick(grid()->editor(), Qt::Key_Backspace);
  QTest::keyClick(grid()->editor(), Qt::Key_Return);
  ASSERT_EQ(table->cellTexts()[5], "");
  QTest::mouseClick(table->findChild<QPushButton*>("ok"), Qt::LeftButton);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_FALSE(table->isVisible());
  EXPECT_EQ(wellXs(state), (std::vector<float>{12.5f, 800.0f}));
  EXPECT_EQ(wellRates(state), (std::vector<float>{200.0f, 0.0f}));
}

TEST_F(WellTable, ACellThatIsNotANumberIsRefusedOnItsCell) {
  // Text, a number with more after it, and one beyond single precision.
  const char* const typed[] = {"abc", "12abc", "1e39"};
  for (const char* text : typed) {
    SCOPED_TRACE(text);
    select(2, 3);
    // The first character opens the editor from the grid; the rest must go to the editor itself.
    QTest::keyClicks(grid(), QString(text).left(1));
    QTest::keyClicks(grid()->editor(), QString(text).mid(1));
    QTest::keyClick(grid()->editor(), Qt::Key_Return);
    ASSERT_EQ(table->cellTexts()[5], text);
    // Moves away from the bad cell, so that the position checked below can only come from the
    // refusal.
    select(1, 1);
    // Messages pile up over the three rounds, so each round counts from here and expects exactly
    // one more.
    const size_t shown = dialogs.messages.size();
    QTest::mouseClick(table->findChild<QPushButton*>("ok"), Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), shown + 1);
    EXPECT_EQ(dialogs.messages.back().text, "Please enter a number.");
    EXPECT_TRUE(table->isVisible());
    EXPECT_EQ(grid()->gridRow(), 2);
    EXPECT_EQ(grid()->gridCol(), 3);
    EXPECT_TRUE(grid()->hasFocus());
    EXPECT_EQ(wellRates(state), (std::vector<float>{200.0f, -200.0f}));
  }
}

// The cells are refilled from the state whenever the count form closes, and an edit not yet stored
// with OK is not in the state.
TEST_F(WellTable, EditsAreLostAfterTheCountFormEvenWhenItIsCancelled) {
  select(1, 1);
  QTest::keyClick(grid(), Qt::Key_3);
  QTest::keyClick(grid()->editor(), Qt::Key_Return);
  ASSERT_EQ(table->cellTexts()[0], "3");
  dialogs.then([](QDialog& count) { testing::pressCancel(count); });
  table->countButton()->click();
  EXPECT_EQ(table->cellTexts()[0], "  200.0000");
  EXPECT_EQ(cellShown(1, 1), "  200.0000");
  EXPECT_EQ(state.problem.wells[0].x, 200.0f);
}

TEST_F(WellTable, GrowingShowsTheNewWellAtTheOriginAndShrinkingToNoneAllowsNoEdit) {
  dialogs.then([](QDialog& count) {
    testing::setText(count, "wellCount", "3");
    testing::pressOk(count);
  });
  table->countButton()->click();
  EXPECT_EQ(table->countButton()->text(), "3");
  EXPECT_EQ(grid()->gridRows(), 4);
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(cellShown(3, c), "    0.0000");
  table->reject();
  // The count form's OK had already written the new count to the state, so rejecting the table
  // does not undo it.
  EXPECT_EQ(state.problem.wellCount(), 3);  // the count stays after Cancel of the table

  dialogs.then([](QDialog& count) {
    testing::setText(count, "wellCount", "0");
    testing::pressOk(count);
  });
  table->countButton()->click();
  EXPECT_EQ(grid()->gridRows(), 1);
  // With no wells only the heading row is left and the current row falls back to it, so a typed
  // key has no cell to edit.
  EXPECT_EQ(grid()->gridRow(), 0);
  EXPECT_EQ(grid()->gridCol(), 1);
  grid()->setFocus();
  QTest::keyClick(grid(), Qt::Key_5);
  EXPECT_FALSE(grid()->isEditing());
  EXPECT_TRUE(table->cellTexts().empty());
}

TEST_F(WellTable, ARefusedCountKeepsTheCountFormOpen) {
  dialogs.then([](QDialog& count) {
    testing::setText(count, "wellCount", "-1");
    testing::pressOk(count);
  });
  table->countButton()->click();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "No. of wells must be at least 0 and at most 1000.");
  // The refusal leaves the form unfinished when the step returns; the provider notes it here and
  // then rejects it, and the count stays 2.
  EXPECT_EQ(dialogs.leftOpen.size(), 1u);
  EXPECT_EQ(state.problem.wellCount(), 2);
}

TEST_F(SlopeTable, StoreIndexOverThreeColumns) {
  dialogs.then([](QDialog& count) {
    testing::setText(count, "slopeCount", "3");
    testing::pressOk(count);
  });
  table->countButton()->click();
  EXPECT_EQ(table->windowTitle(), "Slope specification");
  EXPECT_EQ(grid()->horizontalHeaderItem(0)->text(), "Slope No.");
  EXPECT_EQ(grid()->horizontalHeaderItem(1)->text(), "x");
  EXPECT_EQ(grid()->horizontalHeaderItem(2)->text(), "c");
  EXPECT_EQ(cellShown(3, 1), "  200.0000");
  EXPECT_EQ(cellShown(3, 2), "    0.5000");
  grid()->setFocus();
  select(3, 1);
  QTest::keyClick(grid(), Qt::Key_8);
  QTest::keyClick(grid()->editor(), Qt::Key_Return);
  // Slopes have two data columns, so row 3, column 1 is index (3 - 1) * 2 + (1 - 1) = 4.
  EXPECT_EQ(table->cellTexts()[4], "8");
  QTest::mouseClick(table->findChild<QPushButton*>("ok"), Qt::LeftButton);
  // An end of 8 after 200 is stored as typed; OK does not ask for rising values.
  EXPECT_EQ(segmentEnds(state), (std::vector<float>{200.0f, 200.0f, 8.0f}));
}

// Column 0 holds the row's number, which has no place in cellTexts() to commit to.
TEST_F(SlopeTable, TheNumberColumnIsNotEdited) {
  QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(1, 0));
  EXPECT_FALSE(grid()->isEditing());
  EXPECT_EQ(cellShown(1, 0), "1");
}

}  // namespace
}  // namespace quorlan
