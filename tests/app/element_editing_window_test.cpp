// The plan's elements edited in the window by synthetic mouse and key events: the
// toolbar and its View menu entries for the plan only, drawing every kind (a click
// per vertex, double-click or Return, Escape, snapping), picking, dragging,
// Delete and the properties form, the Elements window's cells and rows; each edit
// one undoable step, undone and redone bit for bit.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>

#include "app/command_ids.h"
#include "app/element_editor.h"
#include "app/element_tools.h"
#include "app/elements_window.h"
#include "app/main_frame.h"
#include "app/quorlan_doc.h"
#include "app/quorlan_view.h"
#include "app/zoom_controller.h"
#include "app_test_support.h"
#include "forms/element_properties.h"
#include "forms_qt/flow_budget_dialog.h"
#include "model/plan_elements_geojson.h"
#include "model/same_bits.h"
#include "solvers/calculate.h"

namespace quorlan {
namespace {

using namespace command;
using testing::AppHarness;
using testing::TemporaryHome;

// Drives a shown application by mouse and key events given in plan coordinates. A point is turned
// into a pixel position, the events go to the view, the view's element editor interprets them by
// the active tool, and the resulting edits land in the problem state and on the undo stack, where
// the tests read them back. A tool has to be chosen before any gesture, since the same click
// draws, picks or drags depending on it. Most checks compare whole states before and after an
// edit, its undo and its redo.
class ElementWindow {
 public:
  // The window has to be shown before any gesture, because the pixel positions depend on the
  // view's size.
  explicit ElementWindow(const TemporaryHome& home) : harness(home) { harness.startShown(); }
  CMainFrame& frame() { return harness.frame(); }
  CQuorlanView& view() { return harness.view(); }
  CQuorlanDoc& doc() { return harness.doc(); }
  ProblemState& state() { return harness.state(); }
  ElementEditor& editor() { return view().interaction().elementEditor(); }
  void trigger(int id) { frame().action(id)->trigger(); }
  // Choosing a tool that is already active puts it away, so this must not be called twice in a row
  // for the same one. The assertion catches that, though it leaves only this helper and not the
  // calling test.
  void use(ElementTool tool) {
    frame().action(elementToolCommand(tool))->trigger();
    ASSERT_EQ(editor().tool(), tool);
  }

  // The mapping is built anew at each call from the present zoom and view size, so a position is
  // good only until one of them changes. It needs a zoom transform to exist.
  QPointF at(double x, double y) {
    const auto mapping = PictureMapping::of(*view().zoom().transform(), view().width(), view().height());
    const PixelPoint pixel = mapping->toPixels({x, y});
    return {pixel.x, pixel.y};
  }
  void mouse(QEvent::Type type, QPointF pos, Qt::MouseButtons held) {
    // In Qt a move names no button of its own, and what is held is passed separately. That is the
    // state after the event, so a press includes the left button and a release does not.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, view().mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(&view(), &event);
  }
  void press(QPointF pos) { mouse(QEvent::MouseButtonPress, pos, Qt::LeftButton); }
  void moveHeld(QPointF pos) { mouse(QEvent::MouseMove, pos, Qt::LeftButton); }
  void release(QPointF pos) { mouse(QEvent::MouseButtonRelease, pos, Qt::NoButton); }
  void click(QPointF pos) {
    press(pos);
    release(pos);
  }
  // The events of a double-click: press, release, double-click, release.
  void doubleClick(QPointF pos) {
    click(pos);
    mouse(QEvent::MouseButtonDblClick, pos, Qt::LeftButton);
    release(pos);
  }
  void key(Qt::Key key) { QTest::keyClick(&view(), key); }
  // Waits up to five seconds until the editor has no frame outstanding, then lets the remaining
  // events run, so that checks after a move see its effect and not the state before it.
  void waitForFrames() {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !editor().framesPending(); }, 5000));
    QCoreApplication::processEvents();
  }
  // Moves in equal parts and lets each one take effect. A drag of 40 pixels in 4 steps stops at
  // 10, 20, 30 and 40, so the last move is already at the target and the release adds no distance.
  void drag(QPointF from, QPointF to, int steps = 4) {
    press(from);
    for (int k = 1; k <= steps; ++k) {
      moveHeld(from + (to - from) * k / steps);
      waitForFrames();
    }
    release(to);
  }
  // The text carries the menu's mnemonic, which is why the expected strings begin with an
  // ampersand.
  QString undoText() { return frame().action(kEditUndo)->text(); }

  AppHarness harness;
};

class ElementEditingWindowTest : public ::testing::Test {
 protected:
  // Declared before the window helper, which is constructed from it and must be destroyed first.
  TemporaryHome home{true};
  ElementWindow w{home};
};

TEST_F(ElementEditingWindowTest, TheToolbarAndTheViewMenuHoldEveryToolForThePlanOnly) {
  // The command ids are read from the actions' data in the order shown, so the comparison covers
  // the order of the tools as well as their presence.
  std::vector<int> ids;
  for (QAction* action : w.frame().elementTools().toolBar()->actions())
    if (!action->isSeparator()) ids.push_back(action->data().toInt());
  std::vector<int> expected;
  for (const ElementTool tool : elementTools()) expected.push_back(elementToolCommand(tool));
  EXPECT_EQ(ids, expected);
  auto* menu = w.frame().menuBar()->findChild<QMenu*>("elementsMenu");
  ASSERT_NE(menu, nullptr);
  std::vector<int> menuIds;
  for (QAction* action : menu->actions())
    if (!action->isSeparator()) menuIds.push_back(action->data().toInt());
  // The menu offers the same tools and ends with the entry for the Elements window, which the
  // toolbar lacks.
  expected.push_back(kElementsWindow);
  EXPECT_EQ(menuIds, expected);
  EXPECT_TRUE(w.frame().elementTools().toolBar()->isVisible());

  // One tool at a time; choosing the checked one again puts the tools away, and Edit wells takes over.
  w.use(ElementTool::river);
  w.use(ElementTool::wall);
  EXPECT_FALSE(w.frame().action(elementToolCommand(ElementTool::river))->isChecked());
  w.trigger(elementToolCommand(ElementTool::wall));
  EXPECT_FALSE(w.editor().isActive());
  w.use(ElementTool::select);
  w.trigger(kEditWells);
  EXPECT_FALSE(w.editor().isActive());
  // The exclusion works both ways: Edit wells put the tools away above, and a tool now unchecks
  // Edit wells.
  w.use(ElementTool::drain);
  EXPECT_FALSE(w.frame().action(kEditWells)->isChecked());

  // A section has no elements: the tools go away, and come back with the plan.
  w.harness.dialogs.then([](QDialog& dialog) {
    // Problem type 0 is a section. The handler is queued first and runs when Options opens its
    // form.
    dialog.findChild<QAbstractButton*>("problemType0")->click();
    dialog.findChild<QAbstractButton*>("ok")->click();
    return dialog.result();
  });
  w.trigger(kOptions);
  EXPECT_FALSE(w.editor().isActive());
  EXPECT_FALSE(w.frame().elementTools().toolBar()->isVisible());
  EXPECT_FALSE(w.frame().action(elementToolCommand(ElementTool::river))->isEnabled());
  EXPECT_FALSE(w.frame().action(kImportElements)->isVisible());
  EXPECT_FALSE(w.frame().action(kExportElements)->isVisible());
  // The change of problem type is an ordinary undoable step, so undoing it brings the plan back
  // and the tools with it.
  w.trigger(kEditUndo);
  EXPECT_TRUE(w.frame().elementTools().toolBar()->isVisible());
  EXPECT_TRUE(w.frame().action(kImportElements)->isVisible());
  EXPECT_TRUE(w.frame().action(elementToolCommand(ElementTool::river))->isEnabled());
}

// Every kind drawn by the mouse is one step that undoes and redoes bit for bit,
// and the whole drawing ends in the model the batch command reads from the same
// elements in GeoJSON (data/drawn_elements.geojson, with the start problem's wells).
TEST_F(ElementEditingWindowTest, DrawingEachKindEndsInTheModelOfItsGeoJson) {
  // One tool with its clicks in plan coordinates, how the drawing is ended, and the undo text
  // expected from it. Elements are numbered by kind, and the well is number 3 because the start
  // problem already has two.
  struct Case {
    ElementTool tool;
    std::vector<std::pair<double, double>> clicks;
    bool endWithReturn;
    const char* undo;
  };
  const std::vector<Case> cases = {
      {ElementTool::river, {{100, 100}, {300, 200}, {500, 150}}, true, "&Undo Add River 1"},
      {ElementTool::drain, {{100, 600}, {400, 600}}, false, "&Undo Add Drain 1"},
      {ElementTool::wall, {{600, 100}, {600, 300}}, true, "&Undo Add Wall 1"},
      {ElementTool::leakyWall, {{650, 100}, {700, 300}, {650, 400}}, false, "&Undo Add Leaky wall 1"},
      {ElementTool::rechargeArea, {{100, 700}, {300, 700}, {300, 900}, {100, 900}}, true,
       "&Undo Add Recharge area 1"},
      {ElementTool::inhomogeneity, {{700, 700}, {900, 700}, {800, 900}}, false, "&Undo Add Inhomogeneity 1"},
      {ElementTool::headWell, {{450, 450}}, false, "&Undo Add Head well 1"},
      {ElementTool::well, {{550, 250}}, false, "&Undo Add Well 3"},
      {ElementTool::reference, {{900, 100}}, false, "&Undo Add Reference point"},
      {ElementTool::boundary, {{10, 50}, {990, 50}}, false, "&Undo Add Boundary line 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toolLabel(c.tool));
    w.use(c.tool);
    const ProblemState before = w.state();
    // Steps are counted relative to this, since the cases run one after another in the same
    // document and their elements add up.
    const int steps = w.doc().undoStack().count();
    for (size_t k = 0; k < c.clicks.size(); ++k) {
      const QPointF pos = w.at(c.clicks[k].first, c.clicks[k].second);
      // Decides how the last point is given. A drawing that ends with Return uses plain clicks
      // throughout, a tool that takes no vertices needs just one, and the boundary is complete at
      // its second point, so it must not get a double-click.
      if (takesVertices(c.tool) && k + 1 == c.clicks.size() && !c.endWithReturn && c.tool != ElementTool::boundary) {
        // The first press of the double-click already places the last vertex and the second only
        // ends the drawing. The drain, for example, gets one click and one double-click for its
        // two points.
        w.doubleClick(pos);
      } else {
        w.click(pos);
      }
    }
    if (c.endWithReturn) w.key(Qt::Key_Return);
    // However many clicks it took, the finished element is a single step.
    EXPECT_EQ(w.doc().undoStack().count(), steps + 1);
    EXPECT_EQ(w.undoText().toStdString(), c.undo);
    EXPECT_TRUE(w.doc().isModified());
    const ProblemState after = w.state();
    w.trigger(kEditUndo);
    // Compared bit for bit, which is stricter than equal values: undo has to restore the very
    // numbers and not recompute them.
    EXPECT_TRUE(sameBits(w.state(), before));
    w.trigger(kEditRedo);
    EXPECT_TRUE(sameBits(w.state(), after));
  }
  auto read = readElementsGeoJsonFile(std::string(QUORLAN_SOURCE_DIR) + "/tests/app/data/drawn_elements.geojson");
  // The reader returns either the elements or a text saying why it failed. The text is fetched
  // only when the assertion fails, so getting the other alternative does no harm.
  ASSERT_TRUE(std::holds_alternative<ElementsFile>(read)) << std::get<std::string>(read);
  const ElementsFile& file = std::get<ElementsFile>(read);
  // The wells drawn here follow the start problem's two, so the file has to list those as well.
  EXPECT_EQ(w.state().problem.wells, file.wells);
  EXPECT_EQ(w.state().problem.elements, file.elements);
}

TEST_F(ElementEditingWindowTest, EscapeCancelsTheElementAndTooFewPointsAreRefused) {
  w.use(ElementTool::river);
  const ProblemState before = w.state();
  w.click(w.at(100, 100));
  w.click(w.at(300, 100));
  // The clicked points are held by the editor and not yet in the problem, which is why Escape can
  // drop them without an undo step.
  EXPECT_EQ(w.editor().pending().size(), 2u);
  w.key(Qt::Key_Escape);
  EXPECT_TRUE(w.editor().pending().empty());
  EXPECT_TRUE(sameBits(w.state(), before));
  // Zero, and not an added and undone step: a cancelled drawing never reaches the undo stack.
  EXPECT_EQ(w.doc().undoStack().count(), 0);

  w.use(ElementTool::rechargeArea);
  w.click(w.at(100, 100));
  // This gives the area its second point and tries to finish it. Two points enclose nothing, so it
  // is refused with a message and the state stays as it was.
  w.doubleClick(w.at(300, 100));
  EXPECT_TRUE(sameBits(w.state(), before));
  ASSERT_EQ(w.harness.dialogs.messages.size(), 1u);
  EXPECT_EQ(w.harness.dialogs.messages[0].text, "Recharge area needs at least 3 points.");
  EXPECT_FALSE(w.doc().isModified());
}

TEST_F(ElementEditingWindowTest, ANewVertexNearAnotherGoesOntoIt) {
  w.use(ElementTool::wall);
  w.click(w.at(200, 200));
  w.doubleClick(w.at(400, 300));
  // 3 pixels off the wall's end: the river starts on it; well beyond: where the pointer is.
  w.use(ElementTool::river);
  // Slightly off the wall's end on both axes, so a vertex placed where the pointer is would miss
  // 400 and 300.
  w.click(w.at(400, 300) + QPointF(3, -2));
  w.click(w.at(600, 300));
  w.key(Qt::Key_Return);
  ASSERT_EQ(w.state().problem.elements.lines.size(), 2u);
  const ElementVertex first = w.state().problem.elements.lines[1].vertices[0];
  // Exact equality is fair here because the snapped vertex takes the coordinates of the one it
  // lands on.
  EXPECT_EQ(first.x, 400.0f);
  EXPECT_EQ(first.y, 300.0f);
  // ... and the wells are vertices too.
  w.click(w.at(800, 500) + QPointF(-4, 0));
  w.click(w.at(900, 600));
  w.key(Qt::Key_Return);
  // The second start well lies beside the click, so the third line has to begin at that well's own
  // x.
  EXPECT_EQ(w.state().problem.elements.lines[2].vertices[0].x, w.state().problem.wells[1].x);
}

TEST_F(ElementEditingWindowTest, SelectPicksMovesAndDeletesEachAsOneStep) {
  w.use(ElementTool::river);
  w.click(w.at(100, 100));
  w.click(w.at(300, 100));
  w.key(Qt::Key_Return);
  w.use(ElementTool::select);

  // A vertex dragged alone.
  ProblemState before = w.state();
  w.drag(w.at(300, 100), w.at(300, 200));
  // The expected problem is the old one with a single coordinate changed, so comparing the whole
  // also shows that the other vertex and the wells did not move.
  ProblemState expected = before;
  expected.problem.elements.lines[0].vertices[1].y = 200.0f;
  EXPECT_EQ(w.state().problem, expected.problem);
  EXPECT_EQ(w.undoText(), "&Undo Move River 1");
  ASSERT_TRUE(w.editor().selected());
  // The selection remembers which vertex was grabbed, here the second, counted from zero.
  EXPECT_EQ(w.editor().selected()->vertex, 1);

  // The whole line dragged by a point between its vertices.
  before = w.state();
  const int steps = w.doc().undoStack().count();
  // After the first drag the line runs from (100, 100) to (300, 200), so (200, 150) lies halfway
  // along it and away from both ends. Moving it by 50 takes the ends to x = 150 and x = 350.
  w.drag(w.at(200, 150), w.at(250, 150));
  for (const ElementVertex& v : w.state().problem.elements.lines[0].vertices) EXPECT_NE(v.x, 100.0f);
  EXPECT_EQ(w.state().problem.elements.lines[0].vertices[0].x, 150.0f);
  EXPECT_EQ(w.state().problem.elements.lines[0].vertices[1].x, 350.0f);
  EXPECT_EQ(w.doc().undoStack().count(), steps + 1);  // the steps of one drag merge
  const ProblemState moved = w.state();
  w.trigger(kEditUndo);
  // A single undo takes back the whole drag, so no position from the middle of it remains
  // reachable.
  EXPECT_TRUE(sameBits(w.state(), before));
  w.trigger(kEditRedo);
  EXPECT_TRUE(sameBits(w.state(), moved));

  w.key(Qt::Key_Delete);
  EXPECT_TRUE(w.state().problem.elements.lines.empty());
  EXPECT_EQ(w.undoText(), "&Undo Delete River 1");
  // The selection goes with the element, since it would otherwise refer to a line that is no
  // longer in the list.
  EXPECT_FALSE(w.editor().selected());
  w.trigger(kEditUndo);
  EXPECT_TRUE(sameBits(w.state(), moved));
}

TEST_F(ElementEditingWindowTest, ADoubleClickOpensThePropertiesWhichStoreOrRefuse) {
  w.use(ElementTool::river);
  w.click(w.at(100, 100));
  w.click(w.at(300, 100));
  // Two clicks and the closing double-click make three vertices, the number on which the check of
  // the heads below depends.
  w.doubleClick(w.at(500, 100));
  w.use(ElementTool::select);
  const ProblemState before = w.state();

  // A refused head keeps the form open; then good values are stored as one step.
  QString title;
  std::vector<std::string> fields;
  // Runs while the form is open, within the double-click that opens it, so it may write to the
  // locals captured by reference.
  w.harness.dialogs.then([&](QDialog& dialog) {
    title = dialog.windowTitle();
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) fields.push_back(edit->objectName().toStdString());
    EXPECT_FALSE(dialog.findChild<QLineEdit*>("heads")->whatsThis().isEmpty());
    // Two heads for three vertices fit neither rule, being neither one for all nor one for each.
    dialog.findChild<QLineEdit*>("heads")->setText("12 11");
    dialog.findChild<QAbstractButton*>("ok")->click();
    EXPECT_EQ(dialog.result(), 0);  // still open
    // One head for each vertex this time, so the middle one must end up as 11.5.
    dialog.findChild<QLineEdit*>("heads")->setText("12 11.5 11");
    dialog.findChild<QLineEdit*>("resistance")->setText("5");
    dialog.findChild<QLineEdit*>("name")->setText("Brook");
    dialog.findChild<QAbstractButton*>("ok")->click();
    return dialog.result();
  });
  // The point lies on the line between its first two vertices, so it is the river as a whole that
  // is picked.
  w.doubleClick(w.at(200, 100));
  EXPECT_EQ(title, "Properties of River 1");
  // The order in which the fields are found follows the form's layout of child objects. Sorting
  // leaves only the question of which fields a river has.
  std::sort(fields.begin(), fields.end());
  EXPECT_EQ(fields, (std::vector<std::string>{"heads", "name", "resistance", "width"}));
  ASSERT_EQ(w.harness.dialogs.messages.size(), 1u);
  EXPECT_EQ(w.harness.dialogs.messages[0].text, "Heads: give one head, or one for each of the 3 vertices.");
  const LineElement& river = w.state().problem.elements.lines[0];
  EXPECT_EQ(river.name, "Brook");
  EXPECT_EQ(river.resistance, 5.0f);
  EXPECT_EQ(river.vertices[1].head, 11.5f);
  EXPECT_EQ(w.undoText(), "&Undo Change River 1");
  // The refused attempt left no step behind it.
  EXPECT_EQ(w.doc().undoStack().count(), 2);  // the river and its properties
  w.trigger(kEditUndo);
  EXPECT_TRUE(sameBits(w.state(), before));

  // Cancel changes nothing and makes no step.
  w.harness.dialogs.then([](QDialog& dialog) {
    dialog.findChild<QLineEdit*>("name")->setText("Other");
    // Ends the form as Cancel does, after a new name was typed, so the name must be dropped with
    // it.
    return int(QDialog::Rejected);
  });
  w.doubleClick(w.at(200, 100));
  EXPECT_TRUE(sameBits(w.state(), before));
}

TEST_F(ElementEditingWindowTest, TheElementsWindowListsEditsAndSelectsTheElements) {
  w.trigger(kElementsWindow);
  ElementsWindow* window = w.frame().elementTools().window();
  EXPECT_TRUE(window->isVisible());
  QTableWidget* table = window->table();
  EXPECT_EQ(table->rowCount(), 2);  // the start problem's two wells

  w.use(ElementTool::rechargeArea);
  w.click(w.at(100, 700));
  w.click(w.at(300, 700));
  w.doubleClick(w.at(300, 900));
  // The new area follows the two wells, so it is row 2, and the open window took it up without
  // being asked to refresh.
  ASSERT_EQ(table->rowCount(), 3);
  EXPECT_EQ(table->item(2, 0)->text(), "Recharge area");
  // The element has no stored name. The number in the undo texts, as in Recharge area 1, is made
  // for display.
  EXPECT_EQ(table->item(2, 1)->text(), "");
  // The kind and the name fill the first two columns, and the named ones follow, hence the offset
  // of 2. A name that is not listed gives an index past the last of them.
  const auto column = [&](const std::string& name) {
    const auto& names = window->columns();
    return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin()) + 2;
  };
  EXPECT_EQ(table->item(2, column("rechargeRate"))->text(), "0.001");
  // An area has no heads, so that cell is there only to keep the columns common to all kinds and
  // cannot be edited.
  EXPECT_FALSE(table->item(2, column("heads"))->flags() & Qt::ItemIsEditable);

  const ProblemState before = w.state();
  // Setting the item's text raises the table's change signal just as typing into the cell does.
  table->item(2, column("rechargeRate"))->setText("0.002");
  EXPECT_EQ(w.state().problem.elements.areas[0].rate, 0.002f);
  EXPECT_EQ(w.undoText(), "&Undo Change Recharge area 1");
  w.trigger(kEditUndo);
  EXPECT_TRUE(sameBits(w.state(), before));
  // The table follows the undo and does not keep the text that was entered.
  EXPECT_EQ(table->item(2, column("rechargeRate"))->text(), "0.001");

  // A refused cell changes nothing and shows the value kept.
  table->item(0, column("rate"))->setText("lots");
  EXPECT_TRUE(sameBits(w.state(), before));
  EXPECT_EQ(w.harness.dialogs.messages.back().text, "Please enter a number.");
  // The cell has to go back to the well's rate in the program's own number format, so the refused
  // word does not stay on screen.
  EXPECT_EQ(table->item(0, column("rate"))->text().toStdString(), formatRealField(before.problem.wells[0].rate));

  // A row chosen selects its element in the view, and the other way round.
  w.use(ElementTool::select);
  table->selectRow(2);
  ASSERT_TRUE(w.editor().selected());
  // Row 2 is the first area: the rows run on through all kinds, while an element is counted from
  // zero within its own.
  EXPECT_EQ(w.editor().selected()->element, (ElementRef{ElementKind::area, 0}));
  // The second start well is at this place, and its row is 1.
  w.click(w.at(800, 500));
  EXPECT_EQ(table->selectedRanges().front().topRow(), 1);
}

}  // namespace
}  // namespace quorlan

namespace quorlan {
namespace {

TEST_F(ElementEditingWindowTest, TheFlowBudgetOfAPlanListsEachElementAndTheBalance) {
  EXPECT_FALSE(w.frame().action(kFlowBudget)->isEnabled());  // the classic plan has no budget
  w.use(ElementTool::headWell);
  // The head well and the reference point drawn next turn the classic plan into one that has a
  // budget, and the command becomes available.
  w.click(w.at(500, 300));
  w.use(ElementTool::reference);
  w.click(w.at(500, 900));
  EXPECT_TRUE(w.frame().action(kFlowBudget)->isEnabled());
  // Starting at -1 makes the checks fail if the form never opened or lacked one of its tables,
  // where 0 could pass for an empty table.
  int elementRows = -1, balanceRows = -1;
  QString copied;
  w.harness.dialogs.then([&](QDialog& dialog) {
    auto* elements = dialog.findChild<QTableWidget*>("elements");
    auto* balance = dialog.findChild<QTableWidget*>("balance");
    if (elements != nullptr) elementRows = elements->rowCount();
    if (balance != nullptr) balanceRows = balance->rowCount();
    // The copied text belongs to this dialog class alone, so it is read only if the form is really
    // of that class.
    if (auto* budget = qobject_cast<CFlowBudgetDlg*>(&dialog)) copied = budget->copiedText();
    return int(QDialog::Rejected);
  });
  w.trigger(kFlowBudget);
  EXPECT_EQ(elementRows, 3);  // two wells of given rate and the head well
  EXPECT_GE(balanceRows, 3);
  EXPECT_TRUE(copied.startsWith("Elements (m³/day taken out of the aquifer)\n")) << copied.toStdString();
  // The columns are separated by tabs, so the copied text pastes into a spreadsheet as cells.
  EXPECT_TRUE(copied.contains("Head well 1\tHead well\t"));
  EXPECT_TRUE(w.harness.dialogs.messages.empty());
}

// With results on show, a drag has to keep them up to date while it is under way and still end as
// one step. The final state is checked against a calculation made separately.
TEST_F(ElementEditingWindowTest, DraggingAnElementWithResultsShownSolvesLiveAndReleaseIsOneStep) {
  w.use(ElementTool::headWell);
  w.click(w.at(500, 300));
  w.use(ElementTool::reference);
  w.click(w.at(500, 900));
  w.trigger(kCalculate);
  ASSERT_TRUE(w.state().display.headReady.isOn()) << w.harness.dialogs.messageTexts().join("; ").toStdString();
  w.doc().calculationRunner().setBackgroundThreshold(-1);  // a calculation by command would show its dialog
  w.trigger(kElementsWindow);
  const ElementsWindow* window = w.frame().elementTools().window();
  // The last of the listed columns: with n of them after the two fixed ones, its index is n + 1.
  const int discharge = static_cast<int>(window->columns().size()) + 1;
  EXPECT_FALSE(window->table()->item(2, discharge)->text().isEmpty());  // the head well's solved discharge

  w.use(ElementTool::select);
  const ProblemState before = w.state();
  // Remembered so the check after the drag can tell whether a live calculation brought up a
  // dialog.
  const size_t dialogsBefore = w.harness.dialogs.execTitles.size();
  w.press(w.at(500, 300));
  w.moveHeld(w.at(500, 250));
  w.waitForFrames();
  // Halfway through the drag the well only has to be near the pointer, within 2 units. The exact
  // position is demanded after the release.
  EXPECT_NEAR(w.state().problem.elements.headWells[0].y, 250.0f, 2.0f);  // the flow net follows
  EXPECT_TRUE(w.state().display.headReady.isOn());
  w.moveHeld(w.at(500, 200));
  w.waitForFrames();
  w.release(w.at(500, 200));
  EXPECT_EQ(w.harness.dialogs.execTitles.size(), dialogsBefore);
  // Built from the state before the drag by moving the well to 200 and calculating once. Equality
  // to the bit then shows that the solutions made on the way left no trace in the result.
  ProblemState expected = before;
  expected.problem.elements.headWells[0].y = 200.0f;
  ASSERT_EQ(calculate(expected), std::nullopt);
  EXPECT_TRUE(sameBits(w.state(), expected));
  EXPECT_EQ(w.undoText(), "&Undo Move Head well 1");
  w.trigger(kEditUndo);
  // Undo brings back the earlier results together with the position, so the flow net shown always
  // belongs to the well's place.
  EXPECT_TRUE(sameBits(w.state(), before));
  w.trigger(kEditRedo);
  EXPECT_TRUE(sameBits(w.state(), expected));
}

}  // namespace
}  // namespace quorlan
