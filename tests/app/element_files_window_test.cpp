// File > Import elements and Export elements in the window, against the batch
// command run on the same files: an import is one step undone bit for bit; a bad
// file gets the batch command's message and changes nothing; the report and the
// export of the calculated model are the batch command's --report and
// --write-elements, byte for byte; a failed export writes nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>

#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/quorlan_doc.h"
#include "app_test_support.h"
#include "model/plan_elements_geojson.h"
#include "model/same_bits.h"

namespace quorlan {
namespace {

using namespace command;
using testing::AppHarness;
using testing::TemporaryHome;

// The path is put together at compile time by joining string literals, so QUORLAN_SOURCE_DIR has
// to be a quoted literal, and the working folder has no influence on it.
const QString kDrawnElements = QStringLiteral(QUORLAN_SOURCE_DIR "/tests/app/data/drawn_elements.geojson");

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  // A file that cannot be opened gives empty bytes, the same as an empty file. Two missing files
  // would therefore compare equal, so callers that compare two files first check that one of them
  // holds some expected text.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the batch command says on its error stream and how it ends.
struct BatchRun {
  // Stays -1 unless the process has finished, so a run that never ended matches neither of the
  // codes the tests expect, 0 and 2.
  int exitCode = -1;
  QString errors;
};
BatchRun runBatch(const QStringList& arguments) {
  QProcess cli;
  cli.start(QStringLiteral(QUORLAN_CLI_PATH), arguments);
  // Waits at most 60 seconds. A command that fails to start or is still running by then comes back
  // as the default BatchRun, with exit code -1 and no error text.
  if (!cli.waitForFinished(60000)) return {};
  return {cli.exitCode(), QString::fromUtf8(cli.readAllStandardError())};
}

class ElementFilesWindowTest : public ::testing::Test {
 protected:
  ElementFilesWindowTest() { harness.startShown(); }
  CQuorlanDoc& doc() { return harness.doc(); }
  const ProblemState& state() { return harness.state(); }
  void trigger(int id) { harness.frame().action(id)->trigger(); }
  void importFile(const QString& path) {
    // The answer is queued before the command is triggered, because the command asks for the file
    // name while it runs. Queued afterwards, it would be too late for this import and would be
    // left over for a later one.
    harness.dialogs.openAnswers.push_back(path);
    trigger(kImportElements);
  }
  void exportTo(const QString& path) {
    harness.dialogs.answerSave(path);
    trigger(kExportElements);
  }

  // Must stay declared above the harness: members are built in order of declaration and destroyed
  // in reverse, so the harness gets a finished home and is gone before the home is.
  TemporaryHome home{true};
  AppHarness harness{home};
};

// The expected wells and elements come from reading the same file with the model's own reader, not
// from numbers written here, so the drawing can change without this test. Wells and elements are
// both replaced, yet the undo stack must count one step.
TEST_F(ElementFilesWindowTest, AnImportIsOneStepThatUndoesAndRedoesBitForBit) {
  const ProblemState before = state();
  importFile(kDrawnElements);
  ASSERT_EQ(harness.dialogs.openRequests.size(), 1u);
  EXPECT_TRUE(harness.dialogs.openRequests[0].filters.front().contains("*.geojson"));
  EXPECT_TRUE(harness.dialogs.messages.empty()) << harness.dialogs.messageTexts().join("; ").toStdString();

  auto read = readElementsGeoJsonFile(kDrawnElements.toStdString());
  ASSERT_TRUE(std::holds_alternative<ElementsFile>(read));
  const ElementsFile& file = std::get<ElementsFile>(read);
  EXPECT_EQ(state().problem.wells, file.wells);
  EXPECT_EQ(state().problem.elements, file.elements);
  EXPECT_EQ(doc().undoStack().count(), 1);
  EXPECT_EQ(harness.frame().action(kEditUndo)->text(), "&Undo Import elements");
  EXPECT_TRUE(doc().isModified());

  // The state after the import is copied before the undo, so that the redo is held to the complete
  // state and not only to the wells and elements checked above.
  const ProblemState after = state();
  trigger(kEditUndo);
  EXPECT_TRUE(sameBits(state(), before));
  EXPECT_FALSE(doc().isModified());
  trigger(kEditRedo);
  EXPECT_TRUE(sameBits(state(), after));
}

// Each case runs the import in the window and then the batch command on the same path. The message
// is not spelled out here: the two programs are held to each other, so a reworded message passes
// as long as both say it.
TEST_F(ElementFilesWindowTest, ABadFileGetsTheBatchCommandsMessageAndChangesNothing) {
  struct Case {
    const char* name;
    QByteArray contents;  // empty: the file is not there
  };
  const std::vector<Case> cases = {
      {"no head.geojson",
       R"({"type":"FeatureCollection","features":[{"type":"Feature","geometry":{"type":"LineString",)"
       R"("coordinates":[[0,0],[10,0]]},"properties":{"element":"river","name":"Aare"}}]})"},
      {"no reference.geojson",
       R"({"type":"FeatureCollection","features":[{"type":"Feature","geometry":{"type":"Point",)"
       R"("coordinates":[0,0]},"properties":{"element":"headWell","radius":0.1,"head":10}}]})"},
      {"not json.geojson", "{\"type\": \"FeatureCollection\", \"features\": ["},
      {"missing.geojson", ""},
  };
  // Taken once, outside the loop, so each case is compared with the starting state and a change
  // left behind by one case cannot become the baseline of the next.
  const ProblemState before = state();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // For empty contents only the path is formed and no file is written, which is how the last
    // case gets a file that does not exist.
    const QString path = c.contents.isEmpty() ? home.path(c.name) : home.writeFile(c.name, c.contents);
    // Messages pile up in the harness, so they are cleared for each case; the count of one and the
    // index 0 below then belong to this import alone.
    harness.dialogs.messages.clear();
    importFile(path);
    ASSERT_EQ(harness.dialogs.messages.size(), 1u);
    const BatchRun batch = runBatch({"--elements", path});
    EXPECT_EQ(batch.exitCode, 2);
    // The batch command wraps the text in its own name, the option and a final newline. The part
    // between must be the window's message exactly, and nothing else may appear on the error
    // stream.
    EXPECT_EQ("quorlan-cli: --elements " + harness.dialogs.messages[0].text + "\n", batch.errors);
    EXPECT_TRUE(sameBits(state(), before));
    EXPECT_EQ(doc().undoStack().count(), 0);
    EXPECT_FALSE(doc().isModified());
  }
}

TEST_F(ElementFilesWindowTest, TheReportAndTheExportOfTheCalculatedModelAreTheBatchCommands) {
  importFile(kDrawnElements);
  // The calculation has to come before the report and the export, since both are expected to hold
  // discharges. The assertion after it stops the test if no heads came out, instead of comparing
  // useless files.
  trigger(kCalculate);
  ASSERT_TRUE(state().display.headReady.isOn()) << harness.dialogs.messageTexts().join("; ").toStdString();
  trigger(kReport);  // into test.rep in the working folder
  exportTo(home.path("window.geojson"));
  EXPECT_TRUE(harness.dialogs.messages.empty()) << harness.dialogs.messageTexts().join("; ").toStdString();

  const BatchRun batch = runBatch({"--elements", kDrawnElements, "--report", home.path("batch.rep"),
                                   "--write-elements", home.path("batch.geojson")});
  ASSERT_EQ(batch.exitCode, 0) << batch.errors.toStdString();
  const QByteArray report = fileBytes(home.path("test.rep"));
  // Checking for the heading first makes sure that the comparison below is not between two empty
  // byte arrays.
  EXPECT_TRUE(report.contains("Plan elements, discharge out of the aquifer"));
  EXPECT_EQ(report, fileBytes(home.path("batch.rep")));
  const QByteArray exported = fileBytes(home.path("window.geojson"));
  EXPECT_TRUE(exported.contains("\"discharge\":"));
  EXPECT_EQ(exported, fileBytes(home.path("batch.geojson")));
}

TEST_F(ElementFilesWindowTest, AnExportBeforeACalculationHoldsNoDischargesAndAFailedOneWritesNothing) {
  importFile(kDrawnElements);
  exportTo(home.path("drawn.geojson"));
  // The expected text is built from the wells and elements alone, without calculated results, so a
  // discharge in the exported file would make the two differ.
  EXPECT_EQ(fileBytes(home.path("drawn.geojson")).toStdString(),
            elementsGeoJson(state().problem.wells, state().problem.elements));
  ASSERT_TRUE(harness.dialogs.saveRequests.size() == 1u);
  EXPECT_EQ(harness.dialogs.saveRequests[0].defaultSuffix, "geojson");

  // A folder in the way: the message names it, and nothing is left beside it.
  ASSERT_TRUE(QDir(home.path()).mkdir("taken.geojson"));
  // Listed after the folder is made, so the folder itself is part of the baseline. Hidden entries
  // are included so that a temporary file left by the failed export would show up in the second
  // listing.
  const QStringList entries = QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  const ProblemState before = state();
  exportTo(home.path("taken.geojson"));
  ASSERT_EQ(harness.dialogs.messages.size(), 1u);
  EXPECT_TRUE(harness.dialogs.messages[0].text.startsWith("Failed to export the elements.\n\n"));
  EXPECT_TRUE(harness.dialogs.messages[0].text.contains("taken.geojson"));
  EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), entries);
  EXPECT_TRUE(sameBits(state(), before));
}

}  // namespace
}  // namespace quorlan
