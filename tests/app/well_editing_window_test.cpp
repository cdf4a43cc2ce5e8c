// Wells edited with the mouse in the window, by synthetic events: the mode and
// its cursor and status, adding, selecting, dragging with the flow net
// recalculated live, Delete and the rate editor; each edit one undoable step,
// and the end state that of the same edits through the wells table.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <cmath>
#include <sstream>

#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/quorlan_doc.h"
#include "app/quorlan_view.h"
#include "app/well_editor.h"
#include "app/zoom_controller.h"
#include "app_test_support.h"
#include "plan_view_window.h"
#include "forms_qt/editable_grid.h"
#include "model/same_bits.h"
#include "solvers/calculate.h"

namespace quorlan {
namespace {

using namespace command;
using testing::TemporaryHome;

class WellWindow : public testing::PlanViewWindow {
 public:
  using PlanViewWindow::PlanViewWindow;
  WellEditor& editor() { return view().wellEditor(); }
  void editWells() {
    trigger(kEditWells);
    ASSERT_TRUE(editor().isActive());
  }
};

class WellEditingWindowTest : public ::testing::Test {
 protected:
  TemporaryHome home{true};
  WellWindow w{home};
};

TEST_F(WellEditingWindowTest, TheModeShowsMarkersTheCursorAndTheWellUnderThePointer) {
  EXPECT_TRUE(w.editor().markers().empty());
  w.editWells();
  EXPECT_FALSE(w.doc().isModified());
  ASSERT_EQ(w.editor().markers().size(), 2u);

  w.hover(w.at(800, 500));
  EXPECT_EQ(w.view().cursor().shape(), Qt::OpenHandCursor);
  EXPECT_EQ(w.frame().readoutText(), "Well 2  X: 800  Y: 500  Rate: -200");
  w.hover(w.at(500, 200));
  EXPECT_EQ(w.view().cursor().shape(), Qt::CrossCursor);
  EXPECT_FALSE(w.frame().readoutText().startsWith("Well"));
  w.hover({2, 2});
  EXPECT_EQ(w.view().cursor().shape(), Qt::ArrowCursor);

  // Only the plan of the wells problem has wells to edit.
  w.harness.dialogs.then([](QDialog& dialog) {
    dialog.findChild<QAbstractButton*>("problemType0")->click();
    dialog.findChild<QAbstractButton*>("ok")->click();
    return dialog.result();
  });
  w.trigger(kOptions);
  EXPECT_FALSE(w.frame().action(kEditWells)->isEnabled());
  EXPECT_FALSE(w.editor().isActive());
  w.trigger(kEditUndo);
  EXPECT_TRUE(w.frame().action(kEditWells)->isEnabled());
}

TEST_F(WellEditingWindowTest, AClickAwayFromTheWellsAddsOneWithTheLastRateAsOneStep) {
  w.editWells();
  const ProblemState before = w.state();
  w.click(w.at(500.3, 250.2));
  ASSERT_EQ(w.state().problem.wellCount(), 3);
  // Snapped to whole metres: a pixel spans 1.43 m here.
  EXPECT_EQ(w.state().problem.wells[2], (Well{500.0f, 250.0f, -100.0f}));
  EXPECT_EQ(w.editor().selected(), 2);
  EXPECT_EQ(w.undoText(), "&Undo Add Well 3");
  EXPECT_FALSE(w.state().display.headReady.isOn());  // nothing calculated, nothing recalculated

  // The wells table shows it when it is next opened.
  QStringList row3;
  w.harness.dialogs.then([&](QDialog& form) {
    w.harness.dialogs.then([&](QDialog& table) {
      auto* grid = table.findChild<CEditableGrid*>("grid");
      for (int col = 0; col < 4; ++col) row3 << grid->item(2, col)->text();
      return int(QDialog::Rejected);
    });
    form.findChild<QAbstractButton*>("wellsSpecification")->click();
    return int(QDialog::Rejected);
  });
  w.trigger(kInput);
  EXPECT_EQ(row3, (QStringList{"3", "  500.0000", "  250.0000", " -100.0000"}));
  w.trigger(kEditUndo);
  EXPECT_TRUE(sameBits(w.state(), before));
}

TEST_F(WellEditingWindowTest, DraggingRecalculatesLiveWithoutTheProgressDialogAndReleaseIsOneStep) {
  w.trigger(kCalculate);
  w.doc().calculationRunner().setBackgroundThreshold(-1);  // any calculation by command would show it
  w.editWells();
  const ProblemState before = w.state();
  const size_t dialogsBefore = w.harness.dialogs.execTitles.size();

  w.press(w.at(800, 500));
  w.moveHeld(w.at(800, 420));
  w.waitForFrames();
  // The flow net follows while the button is held.
  EXPECT_EQ(w.state().problem.wells[0].x, 800.0f);
  EXPECT_NEAR(w.state().problem.wells[0].y, 420.0f, 2.0f);
  EXPECT_TRUE(w.state().display.headReady.isOn());
  w.moveHeld(w.at(800, 300));
  w.waitForFrames();
  EXPECT_TRUE(w.frame().readoutText().startsWith("Well 1  X: 800  Y: 3"))
      << w.frame().readoutText().toStdString();
  w.release(w.at(800, 300));
  EXPECT_EQ(w.harness.dialogs.execTitles.size(), dialogsBefore);

  ProblemState expected = before;
  expected.problem.wells[1].y = w.state().problem.wells[0].y;
  ASSERT_EQ(calculate(expected), std::nullopt);  // well 2 sorts to the front
  EXPECT_TRUE(sameBits(w.state(), expected));
  EXPECT_EQ(w.editor().selected(), 0);
  EXPECT_EQ(w.doc().undoStack().count(), 2);  // the calculation and the whole move
  EXPECT_EQ(w.undoText(), "&Undo Move Well 1");
  w.trigger(kEditUndo);
  EXPECT_TRUE(sameBits(w.state(), before));
  EXPECT_FALSE(w.editor().selected());  // moved back: which well it was cannot be told
  w.trigger(kEditRedo);
  EXPECT_TRUE(sameBits(w.state(), expected));
}

TEST_F(WellEditingWindowTest, AWellAddedAndDraggedInOnePressIsOneStepWhereItWasLetGo) {
  w.editWells();
  const ProblemState before = w.state();
  w.drag(w.at(500, 250), w.at(500, 100));
  ASSERT_EQ(w.state().problem.wellCount(), 3);
  EXPECT_EQ(w.state().problem.wells[2], (Well{500.0f, 100.0f, -100.0f}));
  EXPECT_EQ(w.doc().undoStack().count(), 1);
  EXPECT_EQ(w.undoText(), "&Undo Add Well 3");
  w.trigger(kEditUndo);
  EXPECT_TRUE(sameBits(w.state(), before));
}

TEST_F(WellEditingWindowTest, TwoDragsOfTheSameWellAreTwoSteps) {
  w.editWells();
  w.drag(w.at(200, 500), w.at(200, 600));
  w.drag(w.at(200, 600), w.at(300, 600));
  EXPECT_EQ(w.state().problem.wells[0], (Well{300.0f, 600.0f, 200.0f}));
  EXPECT_EQ(w.doc().undoStack().count(), 2);
  w.trigger(kEditUndo);
  EXPECT_EQ(w.state().problem.wells[0], (Well{200.0f, 600.0f, 200.0f}));
}

// Without results drawn a drag's steps keep the result and touch the definition
// only: what the analysis is asked for stays, in the well editor and the
// element tools alike.
TEST_F(WellEditingWindowTest, ADragWithoutResultsKeepsTheAnalysisSettings) {
  w.state().analysis.points = {{300.0f, 420.0f, false}};
  w.state().analysis.captureZones = true;
  w.state().analysis.isochrones = {365.0f};
  const AnalysisSettings asked = w.state().analysis;
  ASSERT_FALSE(w.state().display.headReady.isOn());
  w.editWells();
  w.drag(w.at(200, 500), w.at(200, 600));
  EXPECT_EQ(w.state().problem.wells[0].y, 600.0f);
  EXPECT_EQ(w.state().analysis, asked);
  w.trigger(kEditWells);
  w.frame().action(kElementSelect)->trigger();
  w.drag(w.at(200, 600), w.at(300, 600));
  EXPECT_EQ(w.state().problem.wells[0].x, 300.0f);
  EXPECT_EQ(w.state().analysis, asked);
  w.trigger(kEditUndo);
  w.trigger(kEditUndo);
  EXPECT_EQ(w.state().problem.wells[0].y, 500.0f);
  EXPECT_EQ(w.state().analysis, asked);
}

TEST_F(WellEditingWindowTest, ADragWhoseReleaseWentElsewhereEndsWhereTheWellWasLastPut) {
  w.editWells();
  w.press(w.at(200, 500));
  w.moveHeld(w.at(200, 600));
  w.hover(w.at(600, 100));  // the button went up outside the view
  EXPECT_FALSE(w.editor().holdsWell());
  EXPECT_EQ(w.state().problem.wells[0], (Well{200.0f, 600.0f, 200.0f}));
  EXPECT_EQ(w.doc().undoStack().count(), 1);
  w.click(w.at(800, 500));
  EXPECT_EQ(w.editor().selected(), 1);
}

TEST_F(WellEditingWindowTest, InAZoomedPictureTheWellsAreTakenWhereTheyShow) {
  w.editWells();
  const QPointF unzoomed = w.at(800, 500);
  w.trigger(kZoomIn);
  ASSERT_TRUE(w.view().zoom().window());
  const QPointF shown = w.at(800, 500);
  ASSERT_GT(std::hypot(shown.x() - unzoomed.x(), shown.y() - unzoomed.y()), 20.0);
  w.drag(shown, w.at(800, 450));
  EXPECT_EQ(w.state().problem.wells[1], (Well{800.0f, 450.0f, -200.0f}));
  EXPECT_EQ(w.state().problem.wellCount(), 2);
  EXPECT_EQ(w.undoText(), "&Undo Move Well 2");
}

TEST_F(WellEditingWindowTest, MarkersStayWithinTheFrameWhenAWellLeavesThePlanOrTheView) {
  w.editWells();
  ASSERT_EQ(w.editor().markers().size(), 2u);
  const QPointF from = w.at(800, 500);
  w.press(from);
  w.moveHeld(w.at(1150, 500));  // beyond the plan's right edge
  w.waitForFrames();
  EXPECT_EQ(w.editor().markers().size(), 1u);
  w.release(w.at(1150, 500));
  EXPECT_EQ(w.state().problem.wells[1].x, 1150.0f);
  EXPECT_EQ(w.editor().markers().size(), 1u);

  // Zoomed in on the first well, the second stays out of the view and of the markers.
  w.trigger(kEditUndo);
  ASSERT_EQ(w.editor().markers().size(), 2u);
  w.view().zoom().setWindow({100, 300, 400, 600});
  ASSERT_TRUE(w.view().zoom().window());
  const auto markers = w.editor().markers();
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_NEAR(markers[0].at.x, w.at(200, 500).x(), 1e-6);
}

TEST_F(WellEditingWindowTest, AClickWithoutMovingSelectsAndDeleteRemovesTheSelectedWell) {
  w.trigger(kCalculate);
  w.editWells();
  w.click(w.at(201, 501));  // within six pixels
  EXPECT_EQ(w.editor().selected(), 0);
  EXPECT_EQ(w.doc().undoStack().count(), 1);  // selecting is no change
  EXPECT_TRUE(w.frame().readoutText().startsWith("Well 1  X: 200  Y: 500")) << w.frame().readoutText().toStdString();
  QTest::keyClick(&w.view(), Qt::Key_Delete);
  ASSERT_EQ(w.state().problem.wellCount(), 1);
  EXPECT_FALSE(w.frame().readoutText().startsWith("Well")) << w.frame().readoutText().toStdString();
  EXPECT_EQ(w.state().problem.wells[0], (Well{800.0f, 500.0f, -200.0f}));
  EXPECT_EQ(w.undoText(), "&Undo Delete Well 1");
  EXPECT_FALSE(w.editor().selected());
  ProblemState expected = w.state();
  ASSERT_EQ(calculate(expected), std::nullopt);  // recalculated with it
  EXPECT_TRUE(sameBits(w.state(), expected));
  QTest::keyClick(&w.view(), Qt::Key_Delete);  // nothing selected: nothing goes
  EXPECT_EQ(w.state().problem.wellCount(), 1);
}

TEST_F(WellEditingWindowTest, TheFilledMarkerAndItsPaintFollowTheClickedWell) {
  w.trigger(kCalculate);
  w.editWells();
  const auto filledAt = [&]() -> std::optional<PixelPoint> {
    for (const WellEditor::Marker& marker : w.editor().markers())
      if (marker.selected) return marker.at;
    return std::nullopt;
  };
  const QColor ring = w.view().palette().color(QPalette::Active, QPalette::Text);
  for (const auto& [x, y] : {std::pair{800.0, 500.0}, std::pair{200.0, 500.0}, std::pair{800.0, 500.0}}) {
    w.click(w.at(x, y));
    const std::optional<PixelPoint> filled = filledAt();
    ASSERT_TRUE(filled);
    EXPECT_NEAR(filled->x, w.at(x, y).x(), 0.5);
    EXPECT_NEAR(filled->y, w.at(x, y).y(), 0.5);
    // Painted filled where the clicked well is, open at the other.
    const QImage shown = w.view().grab().toImage();
    const QPointF other = w.at(1000.0 - x, y);
    EXPECT_EQ(shown.pixelColor(w.at(x, y).toPoint()), ring) << x;
    EXPECT_NE(shown.pixelColor(other.toPoint()), ring) << x;
  }
}

TEST_F(WellEditingWindowTest, ADoubleClickEditsTheRateWhichNewWellsThenTake) {
  w.editWells();
  QString title;
  std::vector<QString> refusals;
  w.harness.dialogs.then([&](QDialog& dialog) {
    title = dialog.windowTitle();
    bool labelled = false;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) labelled |= label->text() == "Rate of Well 2";
    EXPECT_TRUE(labelled);
    EXPECT_EQ(dialog.findChild<QLineEdit*>("rate")->text(), "-200");
    dialog.findChild<QLineEdit*>("rate")->setText("plenty");
    dialog.findChild<QAbstractButton*>("ok")->click();
    for (const auto& m : w.harness.dialogs.messages) refusals.push_back(m.text);
    dialog.findChild<QLineEdit*>("rate")->setText("-350");
    dialog.findChild<QAbstractButton*>("ok")->click();
    return dialog.result();
  });
  const QPointF well = w.at(800, 500);
  w.press(well);
  w.release(well);
  w.mouse(QEvent::MouseButtonDblClick, well, Qt::LeftButton);
  w.release(well);
  EXPECT_EQ(title, "Well Rate");
  EXPECT_EQ(refusals, std::vector<QString>{"Please enter a number."});
  EXPECT_EQ(w.state().problem.wells[1].rate, -350.0f);
  EXPECT_EQ(w.undoText(), "&Undo Change Rate of Well 2");
  EXPECT_EQ(w.doc().undoStack().count(), 1);
  w.click(w.at(500, 800));
  EXPECT_EQ(w.state().problem.wells[2].rate, -350.0f);
}

void setCell(QDialog& table, int row, int col, float value) {
  auto* grid = table.findChild<CEditableGrid*>("grid");
  grid->setGridRow(row);
  grid->setGridCol(col);
  grid->openEditor();
  std::ostringstream text;
  text.precision(9);
  text << value;
  grid->editor()->setText(QString::fromStdString(text.str()));
  grid->commitEdit();
}

void setRow(QDialog& table, int row, const Well& well) {
  setCell(table, row, 1, well.x);
  setCell(table, row, 2, well.y);
  setCell(table, row, 3, well.rate);
}

// Input, its wells table used by `edit`, OK in both, then calculate: what the
// mouse does in one edit with the results drawn.
void throughTheTable(WellWindow& t, std::function<void(QDialog& table)> edit, bool calculate = true) {
  t.harness.dialogs.then([&t, edit](QDialog& form) {
    t.harness.dialogs.then([edit](QDialog& table) {
      table.show();  // the cell editor works on a shown table
      edit(table);
      table.findChild<QAbstractButton*>("ok")->click();
      return table.result();
    });
    form.findChild<QAbstractButton*>("wellsSpecification")->click();
    form.findChild<QAbstractButton*>("ok")->click();
    return form.result();
  });
  t.trigger(kInput);
  if (calculate) t.trigger(kCalculate);
}

void changeCount(WellWindow& t, QDialog& table, int count) {
  t.harness.dialogs.then([count](QDialog& form) {
    form.findChild<QLineEdit*>("wellCount")->setText(QString::number(count));
    form.findChild<QAbstractButton*>("ok")->click();
    return form.result();
  });
  table.findChild<QAbstractButton*>("countButton")->click();
}

// The edits by mouse and the same edits typed into the wells table end in the
// same state, through the calculation's sort: well 2 dragged below well 1, a
// third well added, then the well numbered 2 by then deleted.
TEST(WellEditingEquivalence, MouseEditsEndWhereTheSameTableEditsEnd) {
  TemporaryHome home(true);
  ProblemState byMouse;
  Well dragged, added;
  {
    WellWindow w(home);
    w.trigger(kCalculate);
    w.editWells();
    w.drag(w.at(800, 500), w.at(800, 300));
    ASSERT_EQ(w.editor().selected(), 0);
    dragged = w.state().problem.wells[0];
    w.click(w.at(500, 700));
    ASSERT_EQ(w.state().problem.wellCount(), 3);
    added = w.state().problem.wells[2];
    w.click(w.at(200, 500));  // well 2 now
    ASSERT_EQ(w.editor().selected(), 1);
    QTest::keyClick(&w.view(), Qt::Key_Delete);
    byMouse = w.state();
  }
  ASSERT_EQ(byMouse.problem.wellCount(), 2);

  WellWindow t(home);
  t.trigger(kCalculate);
  throughTheTable(t, [&](QDialog& table) { setRow(table, 2, dragged); });
  throughTheTable(t, [&](QDialog& table) {
    changeCount(t, table, 3);
    setRow(table, 3, added);
  });
  // The third row's well takes the second row's place, then the last row goes
  // (the count form fills the table again, so the edit is confirmed first).
  throughTheTable(
      t, [&](QDialog& table) { setRow(table, 2, added); }, false);
  throughTheTable(t, [&](QDialog& table) { changeCount(t, table, 2); });
  EXPECT_TRUE(sameBits(byMouse, t.state()));
}

}  // namespace
}  // namespace quorlan
