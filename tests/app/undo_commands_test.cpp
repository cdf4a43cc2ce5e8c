// Undo and Redo through the window: every change of the problem is one step,
// a calculation its own; undoing gives back the state before it bit for bit,
// results included, and redoing the state after it. Opening and New clear the
// history; a failed open keeps it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <functional>

#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/picture_cache.h"
#include "app/quorlan_doc.h"
#include "app_test_support.h"
#include "forms_qt/editable_grid.h"
#include "model/same_bits.h"
#include "solvers/calculate.h"

namespace quorlan {
namespace {

using namespace command;
using testing::AppHarness;
using testing::TemporaryHome;

// Presses OK in a dialog after `fill`.
std::function<int(QDialog&)> confirmed(std::function<void(QDialog&)> fill = {}) {
  // `fill` is captured by copy because the returned function runs later, when the dialog opens and
  // the parameter is gone.
  return [fill](QDialog& dialog) {
    if (fill) fill(dialog);
    dialog.findChild<QAbstractButton*>("ok")->click();
    // If the form refuses the OK, `result()` is still 0, which is Rejected, so a refused form ends
    // as a cancelled one.
    return dialog.result();
  };
}

void setField(QDialog& dialog, const char* name, const char* text) {
  dialog.findChild<QLineEdit*>(name)->setText(text);
}

// Public members again let the lambdas of `kSteps` work on the fixture from outside the class.
class UndoCommandsTest : public ::testing::Test {
 public:
  // The tests start with results present and exactly one step, this calculation, in the history.
  // The document therefore counts as modified from the beginning.
  void SetUp() override {
    ASSERT_EQ(harness.start(), std::nullopt);
    trigger(kCalculate);  // results on screen
  }
  CMainFrame& frame() { return *harness.app->mainFrame(); }
  CQuorlanDoc& doc() { return *harness.app->document(); }
  ProblemState& state() { return harness.app->state(); }
  void trigger(int id) { frame().action(id)->trigger(); }

  TemporaryHome home{true};
  AppHarness harness{home};
};

// One change that must become a single step, with the text Undo must then show. `prepare` is
// optional and runs before the state to return to is recorded.
struct StepCase {
  const char* name;
  std::function<void(UndoCommandsTest&)> change;
  const char* undoText;
  // Puts the state where the change makes sense, as earlier work would have left it.
  std::function<void(ProblemState&)> prepare = {};
};
void PrintTo(const StepCase& c, std::ostream* os) {
  *os << c.name;
}

// Two rows need `prepare`, since their action would otherwise change nothing. Contours starts with
// `headReady` off so that setting it is visible; Calculation moves the first well to y = 300 so
// that the new results differ from those of `SetUp`.
const StepCase kSteps[] = {
    {"InputWithItsTable",
     [](UndoCommandsTest& t) {
       // The form, a table from it and its count form: one step.
       t.harness.dialogs.then(confirmed([&t](QDialog& form) {
         // Each handler queues the one for the next dialog before clicking the button that opens
         // it: form, then table, then count form. They close from the inside out, and only the
         // outermost OK may add a step.
         setField(form, "uniformVelocity", "0.05");
         t.harness.dialogs.then(confirmed([&t](QDialog& table) {
           t.harness.dialogs.then(confirmed([](QDialog& count) { setField(count, "wellCount", "3"); }));
           table.findChild<QAbstractButton*>("countButton")->click();
         }));
         form.findChild<QAbstractButton*>("wellsSpecification")->click();
       }));
       t.trigger(kInput);
     },
     "&Undo Input"},
    {"GridResizedByInput",
     [](UndoCommandsTest& t) {
       // A new `nx` also changes the size of the result grids, so Undo has to restore the old size
       // along with the old values.
       t.harness.dialogs.then(confirmed([](QDialog& form) { setField(form, "nx", "31"); }));
       t.trigger(kInput);
     },
     "&Undo Input"},
    {"Options",
     [](UndoCommandsTest& t) {
       t.harness.dialogs.then(
           confirmed([](QDialog& form) { form.findChild<QAbstractButton*>("problemType0")->click(); }));
       t.trigger(kOptions);
     },
     "&Undo Options"},
    {"Scale",
     [](UndoCommandsTest& t) {
       t.harness.dialogs.then(confirmed([](QDialog& form) { setField(form, "yDisplayScale", "2"); }));
       t.trigger(kScale);
     },
     "&Undo Scale"},
    {"Display",
     [](UndoCommandsTest& t) {
       t.harness.dialogs.then(
           confirmed([](QDialog& form) { form.findChild<QAbstractButton*>("plotShow[0]")->click(); }));
       t.trigger(kDisplay);
     },
     "&Undo Display"},
    {"Annotations",
     [](UndoCommandsTest& t) {
       t.harness.dialogs.then(
           confirmed([](QDialog& form) { form.findChild<QAbstractButton*>("showAll")->click(); }));
       t.trigger(kAnnotations);
     },
     "&Undo Annotations"},
    {"ContoursCancelledAfterAnInput",
     [](UndoCommandsTest& t) { t.trigger(kContours); },  // cancelled; the flags are set all the same
     "&Undo Contours", [](ProblemState& s) { s.display.headReady.set(false); }},
    {"Calculation", [](UndoCommandsTest& t) { t.trigger(kCalculate); }, "&Undo Calculate",
     [](ProblemState& s) { s.problem.wells[0].y = 300.0f; }},
};

class EachStepTest : public UndoCommandsTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(EachStepTest, UndoGivesTheStateBeforeBitForBitAndRedoTheStateAfter) {
  if (GetParam().prepare) {
    GetParam().prepare(state());
    // `prepare` wrote past the history, so the steps recorded earlier no longer match the state
    // and are dropped.
    doc().history().clear();
  }
  const ProblemState before = state();
  const int steps = doc().undoStack().count();
  GetParam().change(*this);
  const ProblemState after = state();
  // Without a real difference the bitwise comparisons after Undo and Redo would hold even if
  // neither did anything.
  ASSERT_FALSE(sameBits(before, after));
  ASSERT_EQ(doc().undoStack().count(), steps + 1) << "one change, one step";
  EXPECT_EQ(frame().action(kEditUndo)->text(), GetParam().undoText);
  EXPECT_TRUE(frame().action(kEditUndo)->isEnabled());

  trigger(kEditUndo);
  EXPECT_TRUE(sameBits(state(), before));
  EXPECT_TRUE(frame().action(kEditRedo)->isEnabled());
  // The Redo text is the Undo text with its verb exchanged, for example "&Undo Scale" becomes
  // "&Redo Scale".
  EXPECT_EQ(frame().action(kEditRedo)->text(), QString(GetParam().undoText).replace("&Undo", "&Redo"));
  trigger(kEditRedo);
  EXPECT_TRUE(sameBits(state(), after));
  EXPECT_TRUE(harness.dialogs.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Changes, EachStepTest, ::testing::ValuesIn(kSteps),
                         [](const auto& info) { return std::string(info.param.name); });

// Replays a picture into a recording surface, so that two pictures can be compared by their
// drawing operations without rendering pixels.
std::vector<DrawOp> drawn(const RecordedPicture& picture) {
  RecordingSurface surface;
  picture.replay(surface);
  return surface.ops();
}

TEST_F(UndoCommandsTest, UndoingACalculationShowsThePictureOfTheResultsBeforeIt) {
  PictureCache& cache = harness.app->pictureCache();
  const std::vector<DrawOp> first = drawn(cache.picture(state()));
  state().problem.uniformVelocity = 0.05f;
  // The velocity was set directly, so the history starts afresh and the calculation is its only
  // step. Undo then goes back to the new velocity with the old results.
  doc().history().clear();
  trigger(kCalculate);
  const std::vector<DrawOp> second = drawn(cache.picture(state()));
  // The two pictures must differ, or the checks after Undo and Redo would prove nothing about the
  // cache.
  ASSERT_NE(first, second);
  trigger(kEditUndo);
  // The same cache is asked after each step, so a picture kept from the later results would show
  // up here.
  EXPECT_EQ(drawn(cache.picture(state())), first);
  trigger(kEditRedo);
  EXPECT_EQ(drawn(cache.picture(state())), second);
}

TEST_F(UndoCommandsTest, AGridChangeAndItsCalculationAreKeptAndATooLargeOneIsSaidInTheStatusBar) {
  // The grid change leaves zeros the size of the new grid; they cost the history
  // nothing, so the calculation after it fits beside it.
  harness.dialogs.then(confirmed([](QDialog& form) { setField(form, "nx", "801"); }));
  trigger(kInput);
  // The estimated size of one calculation's results: twice the cells of the head grid, at 4 bytes
  // for each float. A grid of 1000 cells would give 8000 bytes.
  const int64_t filled = static_cast<int64_t>(state().result.headGrid.size()) * 2 * int64_t{sizeof(float)};
  ASSERT_GT(filled, 0);
  // One and a half times that size has room for one filled set of results but not two. With 8000
  // bytes the cap is 12000, so the calculation fits only if the zeros of the grid change are not
  // charged.
  doc().history().setMemoryCap(filled + filled / 2);
  trigger(kCalculate);
  // The calculation of `SetUp`, the Input and this calculation; nothing was dropped to make room.
  EXPECT_EQ(doc().undoStack().count(), 3);
  EXPECT_EQ(frame().action(kEditUndo)->text(), "&Undo Calculate");

  // One change beyond the cap: made, said, and the steps before it stay.
  doc().history().setMemoryCap(filled / 2);
  // A new velocity makes the results differ; a calculation that changes nothing would need no step
  // and give no message.
  state().problem.uniformVelocity = 0.05f;
  trigger(kCalculate);
  // The results are there although the step was refused: the cap limits what can be undone, not
  // what can be calculated.
  EXPECT_EQ(state().result.resultNx, 801);
  EXPECT_TRUE(frame().messageText().startsWith("Calculate cannot be undone: it needs "))
      << frame().messageText().toStdString();
  EXPECT_TRUE(frame().messageText().endsWith(" MB the undo history keeps."));
  EXPECT_TRUE(frame().action(kEditUndo)->isEnabled());
  // A change that could not be recorded must still mark the document, or leaving it would not ask
  // to save.
  EXPECT_TRUE(doc().isModified());
}

TEST_F(UndoCommandsTest, ACancelledOrRefusedFormAndACalculationThatChangesNothingAreNoSteps) {
  trigger(kInput);  // cancelled by the test's dialogs
  // A scale of 0 is not accepted, so the OK leaves the form open and the handler's result ends it
  // as cancelled.
  harness.dialogs.then(confirmed([](QDialog& form) { setField(form, "yDisplayScale", "0"); }));
  trigger(kScale);                          // refused, then cancelled
  // Nothing has changed since `SetUp`, so the results are identical and no step may be added.
  trigger(kCalculate);                      // the same results again
  EXPECT_EQ(doc().undoStack().count(), 1);  // the first calculation only
}

TEST_F(UndoCommandsTest, OpenAndNewClearTheHistoryAndAFailedOpenKeepsIt) {
  ASSERT_EQ(doc().undoStack().count(), 1);
  // The file does not exist, so the open fails after the prompt has already been answered.
  harness.dialogs.openAnswers.push_back(home.path("missing.qlf"));
  // The calculation of `SetUp` left the document modified, so opening asks first; Discard lets it
  // go on to the file.
  harness.dialogs.messageAnswers.push_back(QMessageBox::Discard);
  trigger(kFileOpen);
  // Consent to discard is not enough to clear the history; the work and its step must survive
  // until another document has really been read.
  EXPECT_EQ(doc().undoStack().count(), 1);
  EXPECT_TRUE(doc().isModified());

  // This file exists, so the same sequence now succeeds, and the empty history and the clean flag
  // belong to the new document.
  harness.dialogs.openAnswers.push_back(testing::writeCalculatedDocument(home, "a.qlf"));
  harness.dialogs.messageAnswers.push_back(QMessageBox::Discard);
  trigger(kFileOpen);
  EXPECT_EQ(doc().undoStack().count(), 0);
  EXPECT_FALSE(frame().action(kEditUndo)->isEnabled());
  EXPECT_FALSE(doc().isModified());

  // Confirming Options gives the opened document a step and a modified flag, so that New has
  // something to ask about and to clear.
  harness.dialogs.then(confirmed());
  trigger(kOptions);
  harness.dialogs.messageAnswers.push_back(QMessageBox::Discard);
  trigger(kFileNew);
  EXPECT_EQ(doc().undoStack().count(), 0);
  EXPECT_FALSE(doc().isModified());
}

}  // namespace
}  // namespace quorlan
