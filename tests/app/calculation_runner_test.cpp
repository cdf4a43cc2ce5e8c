// Long calculations run behind a progress dialog on a copy of the state.
#include "app/calculation_runner.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QProgressDialog>
#include <QTimer>

#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/picture_cache.h"
#include "app/quorlan_doc.h"
#include "app_test_support.h"
#include "solvers/calculate.h"

namespace quorlan {
namespace {

using testing::AppHarness;
using testing::TemporaryHome;

// Starts the application and lowers the threshold so far that the Calculate command takes the
// background path, which the tests then steer through the scripted dialogs.
class BackgroundCalculationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(harness.start(), std::nullopt);
    // Every calculation counts as long.
    harness.app->document()->calculationRunner().setBackgroundThreshold(-1);
    state().problem.nx = 301;
    state().problem.nz = 301;
  }
  ProblemState& state() { return harness.app->state(); }
  void calculateCommand() { harness.app->mainFrame()->action(command::kCalculate)->trigger(); }

  TemporaryHome home;
  AppHarness harness{home};
};

TEST_F(BackgroundCalculationTest, TakesOverTheSameResultsAsACalculationInPlace) {
  // The reference is a copy calculated directly on this thread, taken before the command changes
  // the state.
  ProblemState expected = state();
  ASSERT_EQ(calculate(expected), std::nullopt);
  bool sawProgressDialog = false;
  // The script must be set before the command, which opens the dialog while it runs. Calling
  // exec() lets the dialog really run until the calculation ends; the cancel test returns Rejected
  // instead.
  harness.dialogs.then([&](QDialog& dialog) {
    auto* progress = qobject_cast<QProgressDialog*>(&dialog);
    sawProgressDialog = progress != nullptr && progress->windowModality() == Qt::WindowModal;
    return dialog.exec();
  });
  calculateCommand();
  EXPECT_TRUE(sawProgressDialog);
  EXPECT_TRUE(harness.dialogs.messages.empty());
  EXPECT_EQ(state(), expected);
  EXPECT_TRUE(harness.app->pictureCache().holdsPicture());  // traced on the worker
}

TEST_F(BackgroundCalculationTest, CancelLeavesStatePictureAndDocumentAsTheyWere) {
  calculateCommand();  // a first result on screen
  ASSERT_TRUE(harness.app->pictureCache().holdsPicture());
  // The address is kept, not the content, so the check at the end shows that the cache still holds
  // the very same picture and not an equal one traced again.
  const RecordedPicture* shown = &harness.app->pictureCache().picture(state());
  state().problem.nx = 801;
  state().problem.nz = 801;
  // Copied after the sizes were raised to 801: cancelling must keep the edited input and drop only
  // the calculation, not go back to the 301 of the first result.
  const ProblemState before = state();
  harness.dialogs.then([](QDialog& dialog) {
    EXPECT_NE(qobject_cast<QProgressDialog*>(&dialog), nullptr);
    return int(QDialog::Rejected);  // Cancel pressed at once
  });
  calculateCommand();
  EXPECT_EQ(state(), before);
  EXPECT_EQ(&harness.app->pictureCache().picture(state()), shown);
  EXPECT_TRUE(harness.dialogs.messages.empty());
}

// A domain length of 0 is refused for this problem type. The refusal has to come back from the
// background as one message that names the field, with the state left as it was before the
// command.
TEST_F(BackgroundCalculationTest, ARefusalInTheBackgroundIsShownAndChangesNothing) {
  state().problem.problemType = 0;
  state().problem.domainLength = 0.0f;
  const ProblemState before = state();
  calculateCommand();
  ASSERT_EQ(harness.dialogs.messages.size(), 1u);
  EXPECT_TRUE(harness.dialogs.messages[0].text.contains("domainLength"));
  EXPECT_EQ(state(), before);
}

// Uses the default threshold, unlike the fixture above. The start values stay below it and are
// calculated directly in the given state, which headReady shows. The 2001 x 2001 problem is only
// estimated and never calculated, so the test stays fast.
TEST(CalculationRunner, ShortCalculationsShowNoDialog) {
  testing::ScriptedDialogs dialogs;
  CalculationRunner runner(dialogs);
  ProblemState state;
  EXPECT_LT(CalculationRunner::estimatedWork(state), runner.backgroundThreshold());
  const CalculationRun run = runner.run(state, nullptr);
  EXPECT_FALSE(run.inBackground);
  EXPECT_FALSE(run.refusal);
  EXPECT_TRUE(dialogs.execTitles.empty());
  EXPECT_EQ(state.display.headReady.stored(), 1);

  ProblemState large;
  large.problem.nx = 2001;
  large.problem.nz = 2001;
  EXPECT_GT(CalculationRunner::estimatedWork(large), runner.backgroundThreshold());
}

}  // namespace
}  // namespace quorlan
