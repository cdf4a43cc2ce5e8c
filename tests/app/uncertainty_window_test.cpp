// Quorlan > Uncertainty in the window, through the dialog seam: the dialog
// offers the problem's parameters and its elements' values, refuses a field
// with words naming it and stays open, runs the realisations behind the
// progress dialog (Cancel changes nothing), draws the probability map filled
// under the flow net with its key, in the picture and in an export, and keeps
// its settings as one undo step while the map itself is never stored.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QProgressDialog>
#include <QTableWidget>
#include <QTemporaryDir>
#include <limits>

#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/picture_cache.h"
#include "app/quorlan_doc.h"
#include "app_test_support.h"
#include "ensemble/uncertainty_run.h"
#include "model/document_extension.h"
#include "model/same_bits.h"

namespace quorlan {
namespace {

using namespace command;
using testing::AppHarness;
using testing::TemporaryHome;

class UncertaintyWindowTest : public ::testing::Test {
 protected:
  // Type 3 is a problem for which the Uncertainty action is available; the last test shows it
  // disabled for type 1. The calculation puts a flow net on screen and leaves one undo step, from
  // which the tests count.
  void SetUp() override {
    ASSERT_TRUE(harness.startShown());
    state().problem.problemType = 3;
    doc().updateAllViews();
    // The largest possible threshold keeps calculations out of the background, so no progress
    // dialog takes an answer queued for another one.
    doc().calculationRunner().setBackgroundThreshold(std::numeric_limits<int64_t>::max());
    frame().action(kCalculate)->trigger();
  }
  CMainFrame& frame() { return harness.frame(); }
  CQuorlanDoc& doc() { return harness.doc(); }
  ProblemState& state() { return harness.state(); }
  void trigger(int id) { frame().action(id)->trigger(); }
  int steps() { return doc().undoStack().count(); }

  // Fills the dialog: one row per (name, distribution), then the four fields.
  static void fill(QDialog& dialog, const std::vector<std::pair<const char*, const char*>>& rows,
                   const char* realisations = "6", const char* nodes = "11", const char* time = "0") {
    // The assertion only leaves `fill`; the calling lambda goes on and presses OK.
    auto* table = dialog.findChild<QTableWidget*>("parameters");
    ASSERT_NE(table, nullptr);
    // Drops the rows the dialog opened with, so that exactly the given ones are submitted.
    table->setRowCount(0);
    for (const auto& [name, distribution] : rows) {
      const int row = table->rowCount();
      table->insertRow(row);
      // The table takes ownership of the items.
      table->setItem(row, 0, new QTableWidgetItem(QString::fromUtf8(name)));
      table->setItem(row, 1, new QTableWidgetItem(QString::fromUtf8(distribution)));
    }
    testing::setText(dialog, "realisations", realisations);
    testing::setText(dialog, "seed", "3");
    testing::setText(dialog, "mapNodes", nodes);
    testing::setText(dialog, "time", time);
  }

  // With no map this may be null or an overlay without fills, so the tests accept either as no
  // map.
  std::shared_ptr<const FlowNetOverlay> overlay() { return doc().pictureCache().overlay(); }

  TemporaryHome home{true};
  AppHarness harness{home};
};

// Counts exact matches only; pixels blended at the edge of a fill or under a line are left out.
int pixelsOf(const QImage& image, Color c) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == qRgb(c.red, c.green, c.blue);
  return count;
}

TEST_F(UncertaintyWindowTest, DrawsTheProbabilityMapAndKeepsItsSettingsAsOneStep) {
  // Kept for two comparisons: the state after the run must differ from it in the settings only,
  // and Undo must restore it bit for bit.
  const ProblemState before = state();
  QStringList offered;
  harness.dialogs.then([&](QDialog& dialog) {
    auto* choices = dialog.findChild<QComboBox*>("choices");
    // If the box is missing the loop does not run, `offered` stays empty and the expectation after
    // the dialog fails without a null access.
    for (int k = 0; choices != nullptr && k < choices->count(); ++k) offered << choices->itemText(k);
    fill(dialog, {{"uniformVelocity", "lognormal(0.02,0.3)"}, {"well2.rate", "uniform(-120,-80)"}});
    testing::pressOk(dialog);
  });
  trigger(kUncertainty);
  EXPECT_TRUE(offered.contains("uniformVelocity") && offered.contains("porosity") && offered.contains("well1.rate"))
      << offered.join(",").toStdString();
  ASSERT_TRUE(harness.dialogs.messages.empty()) << harness.dialogs.messages[0].text.toStdString();
  EXPECT_EQ(frame().action(kEditUndo)->text(), "&Undo Uncertainty");
  const UncertaintySettings& s = state().analysis.uncertainty;
  EXPECT_EQ(s.varied, (std::vector<VariedSetting>{{"uniformVelocity", "lognormal(0.02,0.3)"},
                                                  {"well2.rate", "uniform(-120,-80)"}}));
  EXPECT_EQ(s.realisations, 6);
  EXPECT_EQ(s.seed, 3u);
  EXPECT_EQ(s.mapNodes, 11);
  // Only the settings changed; the document keeps them, never the map.
  ProblemState settingsOnly = before;
  // Rebuilds the expected state from the old one plus the new settings, so a bitwise match rules
  // out any other change.
  settingsOnly.analysis.uncertainty = s;
  EXPECT_TRUE(sameBits(state(), settingsOnly));
  const auto entries = extensionEntries(state());
  EXPECT_NE(std::find_if(entries.begin(), entries.end(),
                         [](const ExtensionEntry& e) { return e.name == "uncertainty.varied"; }),
            entries.end());

  // The map the core gives for these settings, filled under the flow net.
  auto request = std::get<ensemble::CaptureEnsembleRequest>(ensemble::uncertaintyRequest(s, state().problem));
  // Computes the map again straight from the core, from the problem alone. The same settings and
  // seed 3 must give the same fills, so equality is exact.
  ProblemState base;
  base.problem = state().problem;
  FlowNetOverlay expected;
  ensemble::addProbabilityFills(std::get<ensemble::CaptureCounts>(ensemble::captureEnsemble(base, request)),
                                std::nullopt, expected);
  ASSERT_NE(overlay(), nullptr);
  EXPECT_EQ(overlay()->fills, expected.fills);
  // The key has three entries; the export below is checked for the first and the last colour.
  EXPECT_EQ(overlay()->fillKey.size(), 3u);
  QTemporaryDir folder;
  const QString png = folder.filePath("map.png");
  harness.dialogs.answerSave(png);
  trigger(kExportPng);
  // The bound of 100 pixels asks for a visible amount of the colour without tying the test to the
  // exact size of the picture.
  EXPECT_GT(pixelsOf(QImage(png), ensemble::kFillColors[0]), 100);
  EXPECT_GT(pixelsOf(QImage(png), ensemble::kFillColors[2]), 100);

  // Undo takes the settings and the map away; Redo brings both back.
  trigger(kEditUndo);
  EXPECT_TRUE(sameBits(state(), before));
  EXPECT_TRUE(overlay() == nullptr || overlay()->fills.empty());
  trigger(kEditRedo);
  EXPECT_EQ(state().analysis.uncertainty, s);
  // The map is not in the document, yet Redo must show it again, equal to the one first drawn.
  ASSERT_NE(overlay(), nullptr);
  EXPECT_EQ(overlay()->fills, expected.fills);

  // A changed parameter takes the map off with the flow net.
  state().problem.uniformVelocity *= 2.0f;
  frame().action(kCalculate)->trigger();
  EXPECT_TRUE(overlay() == nullptr || overlay()->fills.empty());
}

TEST_F(UncertaintyWindowTest, RefusesAFieldNamingItAndStaysOpen) {
  // Each row has one fault, so the start of the message shows which check refused it. Parameters
  // are numbered from 1: in the third case porosity passes as parameter 1, and river1.resistance
  // fails as parameter 2 because the plan has no lines. The last case needs a valid parameter so
  // that the number of realisations is what gets refused.
  const struct {
    std::vector<std::pair<const char*, const char*>> rows;
    const char* realisations;
    const char* words;
  } cases[] = {
      {{}, "6", "Parameters: choose at least one parameter to vary."},
      {{{"porosity", "normal(1)"}}, "6", "Parameter 1 (porosity): normal: expected 2 numbers, got 1."},
      {{{"porosity", "uniform(0.2,0.3)"}, {"river1.resistance", "uniform(1,2)"}}, "6",
       "Parameter 2 (river1.resistance): the plan has 0 lines"},
      {{{"porosity", "uniform(0.2,0.3)"}, {"porosity", "uniform(0.2,0.3)"}}, "6", "Parameter 2 (porosity): varied twice."},
      {{{"porosity", "uniform(0.2,0.3)"}}, "many", "Realisations: expected a whole number from 1 to 10000000, got 'many'."},
  };
  for (const auto& c : cases) {
    // The harness collects messages and open dialogs across the loop, so both lists are emptied
    // for the exact counts below.
    harness.dialogs.messages.clear();
    harness.dialogs.leftOpen.clear();
    harness.dialogs.then([&](QDialog& dialog) {
      fill(dialog, c.rows, c.realisations);
      testing::pressOk(dialog);
    });
    trigger(kUncertainty);
    ASSERT_EQ(harness.dialogs.messages.size(), 1u) << c.words;
    // Only the beginning is compared, so the message may go on with further explanation.
    EXPECT_TRUE(harness.dialogs.messages[0].text.startsWith(QString::fromUtf8(c.words)))
        << harness.dialogs.messages[0].text.toStdString();
    EXPECT_EQ(harness.dialogs.leftOpen, std::vector<QString>{"Uncertainty"});
  }
  // None of the refused forms has added a step to the history.
  EXPECT_EQ(steps(), 1);  // the calculation's
}

TEST_F(UncertaintyWindowTest, ACancelledRunChangesNothingAndSectionsHaveNone) {
  const ProblemState before = state();
  // A threshold below zero sends a run of any size to the background, which brings up the progress
  // dialog that this test cancels.
  doc().calculationRunner().setBackgroundThreshold(-1);
  harness.dialogs.then([&](QDialog& dialog) {
    // 100000 realisations on a map of 201 nodes are meant to be still running when the cancel
    // arrives; a small run could finish first.
    fill(dialog, {{"porosity", "uniform(0.2,0.3)"}}, "100000", "201");
    testing::pressOk(dialog);
  });
  // Handlers are used in the order they were queued: the first answers the Uncertainty form, this
  // one the progress dialog.
  harness.dialogs.then([](QDialog& dialog) {
    EXPECT_NE(qobject_cast<QProgressDialog*>(&dialog), nullptr);
    return int(QDialog::Rejected);
  });
  trigger(kUncertainty);
  EXPECT_TRUE(sameBits(state(), before));
  EXPECT_TRUE(overlay() == nullptr || overlay()->fills.empty());
  EXPECT_TRUE(harness.dialogs.messages.empty());

  state().problem.problemType = 1;
  // The state was changed directly, so the views must be told before the action's enabled state
  // can follow the new type.
  doc().updateAllViews();
  EXPECT_FALSE(frame().action(kUncertainty)->isEnabled());
}

}  // namespace
}  // namespace quorlan
