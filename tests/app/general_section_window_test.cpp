// The general section's form through the window: an edit of its layers and water
// table is one undoable step that marks the document modified, and the edited
// section is saved and reopened byte for byte.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QTableWidget>

#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/quorlan_doc.h"
#include "app_test_support.h"
#include "forms_qt/general_section_dialog.h"
#include "model/same_bits.h"

namespace quorlan {
namespace {

using namespace command;
using testing::AppHarness;
using testing::TemporaryHome;

// Gives empty bytes when the file cannot be opened, so a caller has to rule out emptiness before
// it takes two equal results as proof.
QByteArray generalSectionFileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class GeneralSectionWindowTest : public ::testing::Test {
 public:
  // Puts a calculated two-layer section in place. The problem is written straight into the
  // application's state, not through a command, and the history is cleared before and after the
  // calculation, so the tests start with no step to undo and an unmodified document. A test that
  // counts one step relies on this.
  void SetUp() override {
    ASSERT_EQ(harness.start(), std::nullopt);
    ProblemState& s = state();
    s.problem.problemType = 4;
    s.problem.domainLength = 300.0f;
    s.problem.nx = 31;
    s.problem.nz = 21;
    s.problem.general.layers = {{15.0f, 2.0f, 0.2f, 0.0f, 0.0f}, {25.0f, 30.0f, 30.0f, 0.0f, 0.3f}};
    doc().history().clear();
    trigger(kCalculate);
    doc().history().clear();
  }
  CMainFrame& frame() { return *harness.app->mainFrame(); }
  CQuorlanDoc& doc() { return *harness.app->document(); }
  ProblemState& state() { return harness.app->state(); }
  void trigger(int id) { frame().action(id)->trigger(); }

  // Input: a third layer that decays, and the water table as points.
  void editSection() {
    // The handler is queued first and runs when the Input command opens its dialog. It works
    // through the form's own widgets, so the edit takes the same path as a user's. The cast to a
    // reference throws if a different dialog turns up.
    harness.dialogs.then([](QDialog& dialog) {
      auto& form = dynamic_cast<CGeneralSectionDlg&>(dialog);
      form.findChild<QAbstractButton*>("addLayer")->click();
      // SetUp made two layers, in rows 0 and 1, so the layer just added is row 2. Column 3 is the
      // decay, which the test reads back as 0.02.
      form.layerTable()->item(2, 3)->setText("0.02");
      form.waterTableChoice()->setCurrentIndex(static_cast<int>(WaterTableForm::points));
      form.findChild<QAbstractButton*>("addPoint")->click();
      form.findChild<QAbstractButton*>("addPoint")->click();
      form.pointTable()->item(1, 1)->setText("44.5");
      form.findChild<QAbstractButton*>("ok")->click();
      // The result that the click on "ok" left in the dialog is handed back as its outcome, so a
      // form that refused the input is not reported as accepted.
      return dialog.result();
    });
    trigger(kInput);
  }

  // Declared before the harness, which is built from it and has to be destroyed first.
  TemporaryHome home{true};
  AppHarness harness{home};
};

// The edit adds a layer, switches the water table to points and fills in two of them, all in one
// dialog, and must still count as a single step. Undoing it returns the document to unmodified as
// well as to its old values; redoing it marks the document again.
TEST_F(GeneralSectionWindowTest, AnEditIsOneStepThatUndoesAndRedoesBitForBitAndMarksTheDocument) {
  ASSERT_FALSE(doc().isModified());
  const ProblemState before = state();
  editSection();
  const ProblemState after = state();
  EXPECT_TRUE(harness.dialogs.messages.empty()) << harness.dialogs.messageTexts().join("\n").toStdString();
  ASSERT_EQ(after.problem.general.layers.size(), 3u);
  EXPECT_EQ(after.problem.general.layers[2].decay, 0.02f);
  EXPECT_EQ(after.problem.general.waterTable, WaterTableForm::points);
  ASSERT_EQ(after.problem.general.points.size(), 2u);
  EXPECT_EQ(after.problem.general.points[1].h, 44.5f);
  EXPECT_EQ(doc().undoStack().count(), 1);
  EXPECT_EQ(frame().action(kEditUndo)->text(), "&Undo Input");
  EXPECT_TRUE(doc().isModified());

  trigger(kEditUndo);
  EXPECT_TRUE(sameBits(state(), before));
  EXPECT_FALSE(doc().isModified());
  trigger(kEditRedo);
  EXPECT_TRUE(sameBits(state(), after));
  EXPECT_TRUE(doc().isModified());
}

TEST_F(GeneralSectionWindowTest, ARefusedEditIsNoStepAndChangesNothing) {
  const ProblemState before = state();
  harness.dialogs.then([](QDialog& dialog) {
    auto& form = dynamic_cast<CGeneralSectionDlg&>(dialog);
    form.layerTable()->item(0, 0)->setText("-3");
    form.findChild<QAbstractButton*>("ok")->click();
  });
  trigger(kInput);
  ASSERT_EQ(harness.dialogs.messages.size(), 1u);
  // The message names the layer in two ways: "Layer 1" counts from 1 for the reader, while
  // layers[0] is the index from 0. Row 0 of the table therefore gives both numbers.
  EXPECT_EQ(harness.dialogs.messages[0].text,
            "Layer 1's thickness (layers[0].thickness) is -3; it must be above 0.");
  EXPECT_EQ(doc().undoStack().count(), 0);
  EXPECT_FALSE(doc().isModified());
  EXPECT_TRUE(sameBits(state(), before));
}

// Saves, reopens and saves again under a second name. If reading lost or altered anything that
// writing puts out, the second file would differ from the first.
TEST_F(GeneralSectionWindowTest, TheEditedSectionIsSavedAndReopenedByteForByte) {
  editSection();
  trigger(kCalculate);
  const ProblemState edited = state();
  const QString first = home.path("edited.qlf");
  const QString second = home.path("again.qlf");
  harness.dialogs.saveAnswers.push_back(first);
  trigger(kFileSaveAs);
  EXPECT_FALSE(doc().isModified());

  // No answer to a save question is queued, because the save just made has left the document
  // unmodified.
  harness.dialogs.openAnswers.push_back(first);
  trigger(kFileOpen);
  EXPECT_TRUE(sameBits(state().problem, edited.problem));
  harness.dialogs.saveAnswers.push_back(second);
  trigger(kFileSaveAs);
  EXPECT_TRUE(harness.dialogs.messages.empty()) << harness.dialogs.messageTexts().join("\n").toStdString();
  const QByteArray bytes = generalSectionFileBytes(first);
  // Without this check two unreadable files would compare equal below.
  EXPECT_FALSE(bytes.isEmpty());
  EXPECT_EQ(generalSectionFileBytes(second), bytes);
}

}  // namespace
}  // namespace quorlan
