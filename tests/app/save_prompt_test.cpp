// The modified flag and "Save changes to <title>?" on every way of leaving the
// work: New, Open, a recent file, a dropped file, Exit and closing the window,
// each answered Save, Discard or Cancel; Save of an untitled document goes
// through Save As, and a failed or cancelled save stops the action.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <functional>

#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/quorlan_doc.h"
#include "app_test_support.h"
#include "model/document_file.h"

namespace quorlan {
namespace {

using namespace command;
using testing::AppHarness;
using testing::TemporaryHome;

// The members are public because the lambdas in `kLeavingCases` reach them through a
// `SavePromptTest&` from outside the class.
class SavePromptTest : public ::testing::Test {
 public:
  // The order of opening matters: work.qlf comes last, so it is the open document and heads the
  // recent list, while other.qlf has the zero-based index 1 that the recent file case uses.
  void SetUp() override {
    ASSERT_EQ(harness.start(), std::nullopt);
    other = testing::writeCalculatedDocument(home, "other.qlf", 500.0f);
    work = testing::writeCalculatedDocument(home, "work.qlf");
    ASSERT_TRUE(harness.app->openDocumentFile(other));
    ASSERT_TRUE(harness.app->openDocumentFile(work));  // other.qlf is the second recent entry
  }
  CMainFrame& frame() { return *harness.app->mainFrame(); }
  CQuorlanDoc& doc() { return *harness.app->document(); }
  void trigger(int id) { frame().action(id)->trigger(); }
  // Options confirmed: the contours go, and the document is modified.
  void changeTheProblem() {
    // The answer is queued before the action is triggered, because the dialog opens and is
    // answered inside `trigger`.
    harness.dialogs.then([](QDialog& dialog) {
      // OK is pressed with no field touched. Confirming alone switches `headReady` off, and that
      // is the change the tests look for in the saved file.
      dialog.findChild<QAbstractButton*>("ok")->click();
      return dialog.result();
    });
    trigger(kOptions);
    ASSERT_TRUE(doc().isModified());
  }
  std::vector<QString> prompts() const { return harness.dialogs.prompts; }
  // Reads work.qlf from disk and not from the window. The calculated document was written with
  // `headReady` on, so finding it off means the modified state has been saved.
  bool savedFileHasTheChange() {
    ProblemState reread;
    EXPECT_EQ(openDocumentFile(work.toStdString(), reread), std::nullopt);
    return !reread.display.headReady.isOn();
  }

  // Members are built in this order and destroyed in reverse, so the home folder exists before the
  // window that uses it and outlives it.
  TemporaryHome home{true};
  AppHarness harness{home};
  QString other;
  QString work;
};

// One way of leaving the document. `leave` starts the action after the test has queued the
// prompt's answer; `done` looks for an effect that is absent while work.qlf is still open, such as
// another title or a hidden window.
struct LeavingCase {
  const char* name;
  std::function<void(SavePromptTest&)> leave;
  // Whether the action took place, once it had the prompt's consent.
  std::function<bool(SavePromptTest&)> done;
};
// GoogleTest finds this overload by its name and argument type and prints the case's name in
// failure messages instead of its bytes.
void PrintTo(const LeavingCase& c, std::ostream* os) {
  *os << c.name;
}

const LeavingCase kLeavingCases[] = {
    {"New", [](SavePromptTest& t) { t.trigger(kFileNew); },
     [](SavePromptTest& t) { return t.doc().title() == "Untitled"; }},
    {"Open",
     [](SavePromptTest& t) {
       // The file dialog has its own queue of answers, apart from the one for messages, so it can
       // be filled here without regard to the prompt's answer.
       t.harness.dialogs.openAnswers.push_back(t.other);
       t.trigger(kFileOpen);
     },
     [](SavePromptTest& t) { return t.doc().title() == "other.qlf"; }},
    {"RecentFile", [](SavePromptTest& t) { t.harness.app->openCommands().OnOpenRecentFile(1); },
     [](SavePromptTest& t) { return t.doc().title() == "other.qlf"; }},
    {"DroppedFile",
     [](SavePromptTest& t) {
       // The events keep only a pointer to the data, so it must outlive both of them.
       QMimeData data;
       data.setUrls({QUrl::fromLocalFile(t.other)});
       // The enter event goes first, as in a real drag, before the frame is sent the drop.
       QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
       QApplication::sendEvent(&t.frame(), &enter);
       QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
       QApplication::sendEvent(&t.frame(), &drop);
       // Runs the event loop so that the postponed opening, with its prompt, happens before the
       // test looks at the result.
       QTest::qWait(50);  // opened once the drop has finished
     },
     [](SavePromptTest& t) { return t.doc().title() == "other.qlf"; }},
    {"Exit", [](SavePromptTest& t) { t.trigger(kAppExit); },
     [](SavePromptTest& t) { return !t.frame().isVisible(); }},
    {"CloseTheWindow", [](SavePromptTest& t) { t.frame().close(); },
     [](SavePromptTest& t) { return !t.frame().isVisible(); }},
};

class LeavingTheWorkTest : public SavePromptTest, public ::testing::WithParamInterface<LeavingCase> {};

TEST_P(LeavingTheWorkTest, SaveWritesTheWorkAndGoesOn) {
  changeTheProblem();
  // Queued before `leave`, since the prompt is answered during that call.
  harness.dialogs.messageAnswers.push_back(QMessageBox::Save);
  GetParam().leave(*this);
  EXPECT_EQ(prompts(), std::vector<QString>{"Save changes to work.qlf?"});
  EXPECT_TRUE(savedFileHasTheChange());
  EXPECT_TRUE(GetParam().done(*this));
  EXPECT_TRUE(harness.dialogs.saveRequests.empty());  // the document has its path
}

// The file must still have its contours, which tells Discard apart from a silent save.
TEST_P(LeavingTheWorkTest, DiscardGoesOnWithoutSaving) {
  changeTheProblem();
  harness.dialogs.messageAnswers.push_back(QMessageBox::Discard);
  GetParam().leave(*this);
  EXPECT_EQ(prompts().size(), 1u);
  EXPECT_FALSE(savedFileHasTheChange());
  EXPECT_TRUE(GetParam().done(*this));
}

TEST_P(LeavingTheWorkTest, CancelStopsAndKeepsTheWork) {
  changeTheProblem();
  // A copy taken after the change, so the comparison below shows that Cancel keeps the modified
  // work and not merely some open document.
  const ProblemState changed = harness.app->state();
  harness.dialogs.messageAnswers.push_back(QMessageBox::Cancel);
  GetParam().leave(*this);
  EXPECT_EQ(prompts().size(), 1u);
  EXPECT_FALSE(GetParam().done(*this));
  EXPECT_TRUE(frame().isVisible());
  EXPECT_EQ(doc().title(), "work.qlf");
  EXPECT_TRUE(doc().isModified());
  EXPECT_EQ(harness.app->state(), changed);
  EXPECT_FALSE(savedFileHasTheChange());
  EXPECT_EQ(testing::shownCaption(frame()), "work.qlf* - QUORLAN");
}

// Without `changeTheProblem` the document is clean. No answer is queued, and the action must go
// through by itself.
TEST_P(LeavingTheWorkTest, AnUnchangedDocumentIsLeftWithoutAsking) {
  GetParam().leave(*this);
  EXPECT_TRUE(prompts().empty());
  EXPECT_TRUE(GetParam().done(*this));
}

// The case's name becomes part of the test's name, so names in the table must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Paths, LeavingTheWorkTest, ::testing::ValuesIn(kLeavingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Reading the file again would bring the contours back, so an unchanged state shows that the call
// returned true without loading anything.
TEST_F(SavePromptTest, OpeningTheOpenDocumentAgainNeitherAsksNorReads) {
  changeTheProblem();
  const ProblemState changed = harness.app->state();
  EXPECT_TRUE(harness.app->openDocumentFile(work));
  EXPECT_TRUE(prompts().empty());
  EXPECT_EQ(harness.app->state(), changed);
}

TEST_F(SavePromptTest, SaveOfAnUntitledDocumentGoesThroughSaveAs) {
  // The document is still clean here, so New asks nothing and the first prompt belongs to the Exit
  // below.
  trigger(kFileNew);  // untitled, clean
  changeTheProblem();
  EXPECT_EQ(testing::shownCaption(frame()), "Untitled* - QUORLAN");

  // Save As cancelled: nothing is written and Exit stops.
  harness.dialogs.messageAnswers.push_back(QMessageBox::Save);
  // No file name is queued for Save As, so that dialog counts as cancelled, and the cancelled save
  // has to stop Exit.
  trigger(kAppExit);
  EXPECT_EQ(prompts().back(), "Save changes to Untitled?");
  ASSERT_EQ(harness.dialogs.saveRequests.size(), 1u);
  EXPECT_EQ(harness.dialogs.saveRequests[0].proposedName, "Untitled.qlf");
  EXPECT_TRUE(frame().isVisible());

  // Named in Save As: written, and Exit goes on.
  const QString named = home.path("named.qlf");
  // The document is still modified after the stopped Exit, so the prompt comes a second time and
  // needs its own answer beside the file name.
  harness.dialogs.messageAnswers.push_back(QMessageBox::Save);
  harness.dialogs.saveAnswers.push_back(named);
  trigger(kAppExit);
  EXPECT_FALSE(frame().isVisible());
  ProblemState reread;
  ASSERT_EQ(openDocumentFile(named.toStdString(), reread), std::nullopt);
  EXPECT_FALSE(reread.display.headReady.isOn());
}

TEST_F(SavePromptTest, AFailedSaveSaysSoAndStopsTheAction) {
  changeTheProblem();
  ASSERT_TRUE(QFile::remove(work));
  // A file cannot be written over a folder of the same name, so the save fails whatever rights the
  // test runs with.
  ASSERT_TRUE(QDir().mkdir(work));  // a folder where the document was
  harness.dialogs.messageAnswers.push_back(QMessageBox::Save);
  trigger(kFileNew);
  // Message 0 is the prompt and message 1 the failure; the size is asserted first because the next
  // line reads index 1.
  ASSERT_EQ(harness.dialogs.messages.size(), 2u);
  EXPECT_TRUE(harness.dialogs.messages[1].text.startsWith("Failed to save document."))
      << harness.dialogs.messages[1].text.toStdString();
  EXPECT_EQ(doc().title(), "work.qlf");
  EXPECT_TRUE(doc().isModified());
}

TEST_F(SavePromptTest, TheFlagFollowsTheHistorysCleanStateAndViewTogglesAreNoChanges) {
  // Two toggles of the view, which must leave the modified flag alone.
  frame().action(kViewToolbar)->trigger();
  frame().action(kEditWells)->trigger();
  EXPECT_FALSE(doc().isModified());
  changeTheProblem();
  EXPECT_TRUE(frame().isWindowModified());
  doc().undoStack().undo();
  EXPECT_FALSE(frame().isWindowModified());  // back where it was opened
  // Redo brings the change back before Save, so the clean state moves from the opened document to
  // the changed one.
  doc().undoStack().redo();
  trigger(kFileSave);
  EXPECT_FALSE(frame().isWindowModified());
  EXPECT_TRUE(savedFileHasTheChange());
  // The same undo that cleaned the flag before now sets it, because the state differs from what
  // the file holds.
  doc().undoStack().undo();
  EXPECT_TRUE(frame().isWindowModified());  // now the saved file has the change
  EXPECT_EQ(testing::shownCaption(frame()), "work.qlf* - QUORLAN");
}

}  // namespace
}  // namespace quorlan
