// The analysis in the window, through the dialog seam and synthetic mouse events:
// Ctrl+click pathlines as the batch command traces them, the Pathlines, Capture
// zones and Flow budget commands, each change one undo step, the analysis traced
// after every calculation and taken off the picture by a changed parameter, Show
// analysis, the seepage speed under the pointer, Cancel, and the dark green
// analysis in exports, zoomed views and a dragged well's recalculation.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QLabel>
#include <QProgressDialog>
#include <QScreen>
#include <QScrollArea>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <limits>

#include "analysis/settings_request.h"
#include "analysis/transit_time_figure.h"
#include "app/analysis_keeper.h"
#include "app/command_ids.h"
#include "app/cursor_readout.h"
#include "app/main_frame.h"
#include "app/picture_cache.h"
#include "app/quorlan_doc.h"
#include "app/quorlan_view.h"
#include "app/well_editor.h"
#include "app/window_evaluator.h"
#include "app/zoom_controller.h"
#include "app_test_support.h"
#include "support/calculated_start_problem.h"
#include "forms/budget_table.h"
#include "forms/well_editing.h"
#include "model/document_file.h"
#include "model/same_bits.h"
#include "plot/flow_net_overlay.h"

namespace quorlan {
namespace {

using namespace command;
using testing::AppHarness;
using testing::TemporaryHome;

// Counts exact matches of the analysis green. A pixel blended with its neighbour by smoothing is
// not counted, so the tests ask for zero or for more than a small number and never for an exact
// count.
int greenPixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == qRgb(0, 153, 0);
  return count;
}

class AnalysisWindowTest : public ::testing::Test {
 protected:
  // A failed assertion here keeps the test body from running, so the tests may use the frame, view
  // and document without checking that the window came up.
  void SetUp() override { ASSERT_TRUE(harness.startShown()); }
  CMainFrame& frame() { return harness.frame(); }
  CQuorlanView& view() { return harness.view(); }
  CQuorlanDoc& doc() { return harness.doc(); }
  ProblemState& state() { return harness.state(); }
  void trigger(int id) { frame().action(id)->trigger(); }
  // Null while nothing is traced for the present state or while the analysis is hidden. Comparing
  // two of these pointers tells whether an analysis was kept; comparing what they point to tells
  // whether it has the same content.
  AnalysisPointer shown() { return doc().analysis().shown(state()); }
  int steps() { return doc().undoStack().count(); }
  QString undoText() { return frame().action(kEditUndo)->text(); }

  // Where a point of the picture shows in the view, zoomed or not.
  QPointF at(double x, double z) {
    // The mapping is built at each call from the zoom and size the view has then, so a pixel taken
    // before a zoom must not be used after it.
    const auto mapping = PictureMapping::of(*view().zoom().transform(), view().width(), view().height());
    const PixelPoint pixel = mapping->toPixels({x, z});
    return {pixel.x, pixel.y};
  }
  void mouse(QEvent::Type type, QPointF pos, Qt::KeyboardModifiers keys) {
    // Qt reports a move with no button of its own and lists the held ones separately; a release no
    // longer lists its button as held. Moves sent from here hold nothing and therefore hover. A
    // drag has to build its own events.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, pos, view().mapToGlobal(pos), button, held, keys);
    // sendEvent delivers before it returns, so a test can check the state on its next line without
    // running the event loop.
    QApplication::sendEvent(&view(), &event);
  }
  void ctrlClick(QPointF pos, bool backward = false) {
    const Qt::KeyboardModifiers keys =
        backward ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier;
    mouse(QEvent::MouseButtonPress, pos, keys);
    mouse(QEvent::MouseButtonRelease, pos, keys);
  }
  void hover(QPointF pos) { mouse(QEvent::MouseMove, pos, Qt::NoModifier); }
  void toSection(int32_t type) {
    // Written straight into the state, not through a command, so the change adds no undo step. The
    // views have to be told, because the tests look at the enabled menu commands next. Types 0 and
    // 1 are used as sections, 3 as the plan.
    state().problem.problemType = type;
    doc().updateAllViews();
  }
  // The Pathlines dialog, filled by `fill`, then OK.
  void pathlines(const std::function<void(QDialog&)>& fill) {
    // The script must be queued before the command is triggered, since the dialog runs inside the
    // trigger call and is closed again when that returns.
    harness.dialogs.then([fill](QDialog& dialog) {
      fill(dialog);
      testing::pressOk(dialog);
    });
    trigger(kPathlines);
  }

  // Declared before the harness, which is built from it and so is also destroyed before it.
  TemporaryHome home{true};
  AppHarness harness{home};
};

// The pathline features of a --analysis file, in order.
std::vector<QJsonObject> pathlineFeatures(const QString& path) {
  QFile file(path);
  // An EXPECT, as the ASSERT macros cannot be used in a function that returns a value. A file that
  // does not open gives an empty list, which the caller's size check catches.
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  std::vector<QJsonObject> lines;
  for (const QJsonValue feature : QJsonDocument::fromJson(file.readAll()).object()["features"].toArray())
    if (feature["properties"]["kind"] == "pathline") lines.push_back(feature.toObject());
  return lines;
}

TEST_F(AnalysisWindowTest, CtrlClickTracesThePathlinesTheBatchCommandTracesFromTheSamePoints) {
  trigger(kCalculate);
  ctrlClick(at(300, 420));
  EXPECT_EQ(undoText(), "&Undo Pathline from X: 300  Y: 420");
  EXPECT_TRUE(frame().messageText().startsWith("Pathline 1 forward from X: 300  Y: 420 "))
      << frame().messageText().toStdString();
  // Aimed a little off the round position: 700.2, 559.8 must be stored as 700, 560. Because the
  // stored start is the rounded one, the batch command below can be given exactly the same point.
  ctrlClick(at(700.2, 559.8), true);
  ASSERT_EQ(state().analysis.points.size(), 2u);
  EXPECT_EQ(state().analysis.points[0], (PathlineStartPoint{300.0f, 420.0f, false}));
  EXPECT_EQ(state().analysis.points[1], (PathlineStartPoint{700.0f, 560.0f, true}));
  // The calculation and the two clicks.
  EXPECT_EQ(steps(), 3);
  ASSERT_TRUE(shown());
  ASSERT_EQ(shown()->pathlines.size(), 2u);

  const QString file = home.path("analysis.geojson");
  QProcess cli;
  // No document is named, so the comparison also rests on the batch command starting from the same
  // problem as a new window.
  cli.start(QStringLiteral(QUORLAN_CLI_PATH),
            {"--pathline", "300,420", "--backward-pathline", "700,560", "--analysis", file});
  ASSERT_TRUE(cli.waitForFinished(60000));
  ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
  const std::vector<QJsonObject> batch = pathlineFeatures(file);
  ASSERT_EQ(batch.size(), 2u);
  for (size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const analysis::Pathline& line = shown()->pathlines[k];
    const QJsonArray points = batch[k]["geometry"]["coordinates"].toArray();
    // A GeoJSON line needs at least two positions, so a pathline of a single point is expected as
    // two in the file. The loop below runs over the window's own points and then compares just the
    // first.
    ASSERT_EQ(static_cast<size_t>(points.size()), std::max<size_t>(line.points.size(), 2));
    for (size_t i = 0; i < line.points.size(); ++i) {
      // Both sides are compared as floats and for equality, without a tolerance: the file must
      // carry enough digits to give back the same float.
      EXPECT_EQ(static_cast<float>(points[static_cast<qsizetype>(i)][0].toDouble()), line.points[i].x) << i;
      EXPECT_EQ(static_cast<float>(points[static_cast<qsizetype>(i)][1].toDouble()), line.points[i].z) << i;
    }
    EXPECT_EQ(static_cast<float>(batch[k]["properties"]["travelTime"].toDouble()), line.travelTime());
    EXPECT_EQ(batch[k]["properties"]["endReason"].toString(), analysis::endReasonName(line.endReason));
  }
}

TEST_F(AnalysisWindowTest, ThePathlineMessageStaysReadableWhileThePointerIsOverThePlot) {
  trigger(kCalculate);
  ctrlClick(at(300, 420));
  hover(at(640, 610));  // a long readout beside it
  ASSERT_FALSE(frame().readoutText().isEmpty());
  const auto* message = frame().findChild<QLabel*>("messagePane");
  ASSERT_NE(message, nullptr);
  ASSERT_TRUE(message->text().startsWith("Pathline 1 forward"));
  QCoreApplication::processEvents();  // the status bar lays its panes out
  // The label cuts off text wider than its contents, so the test compares the width the font needs
  // for the message with the width the layout gave it.
  EXPECT_GE(message->contentsRect().width(), message->fontMetrics().horizontalAdvance(message->text()))
      << message->text().toStdString() << " beside " << frame().readoutText().toStdString();
  // Without a message the readout has its room again.
  frame().status().showIdle();
  QCoreApplication::processEvents();
  const auto* readout = frame().findChild<QLabel*>("readoutPane");
  EXPECT_GE(readout->contentsRect().width(), readout->fontMetrics().horizontalAdvance(readout->text()));
}

TEST_F(AnalysisWindowTest, AClickOutsideThePlanStartsNothingAndTheStatusBarSaysWhy) {
  trigger(kCalculate);
  const ProblemState before = state();
  // The point is 100 beyond the plan's edge at x = 1000 but can still be clicked in the view.
  ctrlClick(at(1100, 500));
  EXPECT_TRUE(sameBits(state(), before));
  // The one step is the calculation; the refused click adds none and opens no message box either.
  EXPECT_EQ(steps(), 1);
  EXPECT_EQ(frame().messageText(),
            "No pathline: X: 1100  Y: 500 lies outside the plan (x 0 to 1000, y 0 to 1000).");
  EXPECT_TRUE(harness.dialogs.messages.empty());
}

TEST_F(AnalysisWindowTest, ACtrlClickInEditWellsModeStartsAPathlineAndAddsNoWell) {
  trigger(kEditWells);
  ctrlClick(at(500, 300));
  // The start problem has two wells. In this mode a plain click belongs to the well editor, so a
  // third well would mean that Ctrl was ignored.
  EXPECT_EQ(state().problem.wellCount(), 2);
  EXPECT_EQ(state().analysis.points.size(), 1u);
  // Before a calculation there is nothing to trace it in yet.
  EXPECT_EQ(frame().messageText(),
            "Pathline 1 forward from X: 500  Y: 300 is traced at the next calculation.");
  // The click is kept in the settings although nothing can be traced yet. The next calculation
  // picks it up from there, without a second click.
  EXPECT_FALSE(shown());
  trigger(kCalculate);
  ASSERT_TRUE(shown());
  EXPECT_EQ(shown()->pathlines.size(), 1u);
  // What the picture cache draws must be the overlay the document holds for this very state, not
  // one left from before the calculation.
  EXPECT_EQ(harness.app->pictureCache().overlay(), doc().analysis().shownOverlay(state()));
}

TEST_F(AnalysisWindowTest, UndoAndRedoTakeAClickBackAndForthWithItsPathline) {
  trigger(kCalculate);
  ctrlClick(at(300, 420));
  ctrlClick(at(300, 600));
  const AnalysisPointer both = shown();
  trigger(kEditUndo);
  EXPECT_EQ(state().analysis.points.size(), 1u);
  ASSERT_TRUE(shown());
  EXPECT_EQ(shown()->pathlines.size(), 1u);
  trigger(kEditRedo);
  // Compares the pointers, not the contents: a second trace with equal lines would fail here.
  EXPECT_EQ(shown(), both);  // kept, not traced again
  EXPECT_TRUE(doc().isModified());
}

TEST_F(AnalysisWindowTest, AChangedParameterTakesTheAnalysisOffUntilTheNextCalculation) {
  trigger(kCalculate);
  ctrlClick(at(300, 420));
  ASSERT_TRUE(shown());
  // The angle changes the flow net, so the pathlines traced in the old one no longer belong to the
  // state and must leave the picture too.
  harness.dialogs.then([](QDialog& dialog) {
    testing::setText(dialog, "flowAngle", "20");
    testing::pressOk(dialog);
  });
  trigger(kInput);
  EXPECT_FALSE(shown());
  EXPECT_FALSE(harness.app->pictureCache().overlay());
  trigger(kCalculate);
  ASSERT_TRUE(shown());
  // The contents are compared here, with an analysis made afresh from the state, because the
  // calculation had to trace a new one.
  EXPECT_EQ(*shown(), *AnalysisKeeper::analyse(state()));
  // Undo goes back to the flow net of before, with its own analysis.
  trigger(kEditUndo);
  trigger(kEditUndo);
  ASSERT_TRUE(shown());
  EXPECT_EQ(*shown(), *AnalysisKeeper::analyse(state()));
}

TEST_F(AnalysisWindowTest, ThePathlinesDialogStartsPathlinesAlongTheWaterTableAndClearRemovesThemAsOneStep) {
  toSection(1);
  trigger(kCalculate);
  pathlines([](QDialog& dialog) {
    testing::click(dialog, "waterTable");
    testing::setText(dialog, "startCount", "5");
    testing::setText(dialog, "markerInterval", "10");
  });
  EXPECT_EQ(undoText(), "&Undo Pathlines");
  EXPECT_EQ(state().analysis.startMode, AnalysisSettings::StartMode::waterTable);
  ASSERT_TRUE(shown());
  EXPECT_EQ(shown()->pathlines.size(), 5u);
  // The ticks come from the marker interval of 10 set in the dialog.
  EXPECT_FALSE(doc().analysis().shownOverlay(state())->ticks.empty());

  // A count out of range keeps the dialog open with the field selected.
  const ProblemState before = state();
  QString selected;
  harness.dialogs.then([&](QDialog& dialog) {
    testing::setText(dialog, "startCount", "0");
    testing::pressOk(dialog);
    selected = testing::lineEdit(dialog, "startCount")->selectedText();
  });
  trigger(kPathlines);
  EXPECT_EQ(harness.dialogs.messageTexts().back(), "Count must be from 1 to 10000.");
  // With the refused text selected, typing replaces it at once.
  EXPECT_EQ(selected, "0");
  EXPECT_TRUE(sameBits(state(), before));

  // A clicked point is kept beside the water table's starts, so there are now 5 + 1 = 6 pathlines
  // and Clear has both kinds to remove.
  ctrlClick(at(100, 15));
  // The button makes the change by itself; no OK follows it.
  harness.dialogs.then([](QDialog& dialog) { testing::click(dialog, "clearPathlines"); });
  trigger(kPathlines);
  EXPECT_EQ(undoText(), "&Undo Clear Pathlines");
  EXPECT_TRUE(state().analysis.points.empty());
  EXPECT_EQ(state().analysis.startMode, AnalysisSettings::StartMode::points);
  // Clear resets the starts and leaves the marker interval alone. With no starts left there is
  // nothing to analyse, hence the null pointer below.
  EXPECT_EQ(state().analysis.markerInterval, 10.0f);
  EXPECT_FALSE(shown());
  trigger(kEditUndo);
  ASSERT_TRUE(shown());
  EXPECT_EQ(shown()->pathlines.size(), 6u);
}

TEST_F(AnalysisWindowTest, CaptureZonesAreThePlansWithIsochronesInYears) {
  trigger(kCalculate);
  harness.dialogs.then([](QDialog& dialog) {
    testing::click(dialog, "captureZones");
    testing::click(dialog, "isochroneYears");
    testing::setText(dialog, "isochrones", "1, 10");
    testing::pressOk(dialog);
  });
  trigger(kCaptureZones);
  EXPECT_EQ(undoText(), "&Undo Capture zones");
  EXPECT_TRUE(state().analysis.captureZones);
  // The settings hold days whatever unit the dialog shows. At 365.25 days a year, 1 and 10 years
  // become 365.25 and 3652.5.
  EXPECT_EQ(state().analysis.isochrones, (std::vector<float>{365.25f, 3652.5f}));
  ASSERT_TRUE(shown());
  EXPECT_EQ(shown()->captureZones.size(), 3u);  // one extracting well: steady and two isochrones

  // The dialog opens again in years.
  QString shownTimes;
  harness.dialogs.then([&](QDialog& dialog) {
    shownTimes = testing::lineEdit(dialog, "isochrones")->text();
    testing::pressCancel(dialog);
  });
  trigger(kCaptureZones);
  // The way back divides by the same 365.25, and the choice of years is remembered, so the text
  // returns as it was typed.
  EXPECT_EQ(shownTimes, "1, 10");

  toSection(0);
  EXPECT_FALSE(frame().action(kCaptureZones)->isEnabled());
  EXPECT_TRUE(frame().action(kFlowBudget)->isEnabled());
}

TEST_F(AnalysisWindowTest, ACancelledAnalysisChangesNothing) {
  trigger(kCalculate);
  ctrlClick(at(300, 420));
  const AnalysisPointer before = shown();
  const ProblemState stateBefore = state();
  // With a threshold of -1 even the smallest amount of work counts as long, so the progress dialog
  // appears although this analysis is quick.
  doc().calculationRunner().setBackgroundThreshold(-1);  // every analysis behind the dialog
  harness.dialogs.then([](QDialog& dialog) {
    testing::click(dialog, "captureZones");
    testing::pressOk(dialog);
  });
  // Scripts are used up in the order they are queued. The first presses OK in Capture zones, and
  // this one answers the progress dialog which that OK brings up, so the two cannot change places.
  harness.dialogs.then([](QDialog& dialog) {
    EXPECT_NE(qobject_cast<QProgressDialog*>(&dialog), nullptr);
    return int(QDialog::Rejected);
  });
  trigger(kCaptureZones);
  EXPECT_TRUE(sameBits(state(), stateBefore));
  EXPECT_EQ(shown(), before);
  // The calculation and the click; the cancelled command leaves no step behind.
  EXPECT_EQ(steps(), 2);

  // Calculate too: Cancel during its analysis leaves the previous one.
  state().analysis.captureZones = true;
  harness.dialogs.then([](QDialog&) { return int(QDialog::Rejected); });
  trigger(kCalculate);
  EXPECT_EQ(steps(), 2);
  // Nothing is held for the state as it is now, with capture zones asked for: a half-finished
  // analysis must not be stored.
  EXPECT_FALSE(doc().analysis().find(state()));
}

// A document that keeps results and the pathline settings they were calculated with.
QString analysedDocument(const TemporaryHome& home, int32_t startsPerWell, float markerInterval) {
  // The settings are changed before the results are saved with them, so the file opens with
  // results and starts that belong together and can be analysed without a new calculation.
  const ProblemState kept = testing::calculated(3, [&](ProblemState& s) {
    s.analysis.startMode = AnalysisSettings::StartMode::wells;
    s.analysis.startCount = startsPerWell;
    s.analysis.markerInterval = markerInterval;
  });
  const QString path = home.path("analysed.qlf");
  // The save returns an error or nothing, so nullopt means that the file was written.
  EXPECT_EQ(saveDocumentFile(path.toStdString(), kept), std::nullopt);
  return path;
}

TEST_F(AnalysisWindowTest, AnOpenedDocumentIsAnalysedAndDrawnBehindTheProgressDialogWithCancel) {
  const QString path = analysedDocument(home, 8, 0.0f);
  doc().calculationRunner().setBackgroundThreshold(-1);  // every analysis behind the dialog

  // Cancel: the document is open, its analysis waits for the next calculation.
  harness.dialogs.then([](QDialog& dialog) {
    EXPECT_NE(qobject_cast<QProgressDialog*>(&dialog), nullptr);
    EXPECT_EQ(qobject_cast<QProgressDialog*>(&dialog)->labelText(), "Tracing the pathlines...");
    return int(QDialog::Rejected);
  });
  // Opening succeeds even though its analysis is cancelled: the analysis is an addition and must
  // not cost the user the document.
  ASSERT_TRUE(harness.app->openDocumentFile(path));
  EXPECT_EQ(doc().title(), "analysed.qlf");
  EXPECT_EQ(shown(), nullptr);
  EXPECT_FALSE(doc().pictureCache().holdsPicture());

  // Let through, the analysis and the picture with it are made on the worker: the
  // window has its picture before it paints.
  trigger(kFileNew);
  harness.app->mainFrame()->view().setBackgroundTraceNodes(0);
  ASSERT_TRUE(harness.app->openDocumentFile(path));
  ASSERT_NE(shown(), nullptr);
  const analysis::AnalysisResult expected =
      analysis::runAnalysis(state().problem, analysis::requestFrom(state().analysis));
  EXPECT_EQ(shown()->pathlines.size(), expected.pathlines.size());
  // Guards the comparison above, which two empty results would also pass. With 8 starts per well
  // there must be at least 8 pathlines.
  EXPECT_GE(expected.pathlines.size(), 8u);
  EXPECT_TRUE(doc().pictureCache().holdsPicture());
  EXPECT_EQ(doc().pictureCache().overlay(), doc().analysis().shownOverlay(state()));
  const std::shared_ptr<const RecordedPicture> drawn = doc().pictureCache().heldPicture();
  // Grabbing the view makes it paint. The picture held before must be the one held afterwards,
  // with no trace running in the background, which shows that painting used the worker's picture
  // and did not make another.
  view().grab();
  EXPECT_FALSE(view().tracingInBackground());
  EXPECT_EQ(doc().pictureCache().heldPicture(), drawn);
  EXPECT_FALSE(harness.dialogs.unscripted);
}

TEST_F(AnalysisWindowTest, AnOpenedDocumentAskingForMoreMarkersThanAnAnalysisHoldsIsOpenedAndSaysWhy) {
  // The largest start count at each well with a marker every 5 goes over the limit of 10000000
  // markers. Each setting is allowed by itself, so the file saves and opens and just the analysis
  // is refused.
  const QString path = analysedDocument(home, AnalysisSettings::kMaxStartCount, 5.0f);
  // Emptied so that the count below covers the messages of this opening alone.
  harness.dialogs.messages.clear();
  ASSERT_TRUE(harness.app->openDocumentFile(path));
  EXPECT_EQ(doc().title(), "analysed.qlf");
  EXPECT_EQ(shown(), nullptr);
  ASSERT_EQ(harness.dialogs.messages.size(), 1u);
  EXPECT_TRUE(harness.dialogs.messages[0].text.startsWith("The analysis starts ")) << harness.dialogs.messages[0].text.toStdString();
  EXPECT_TRUE(harness.dialogs.messages[0].text.contains("more than the 10000000 one analysis may hold"));

  // Calculate refuses it the same way, before any work, and changes nothing.
  const int before = steps();
  trigger(kCalculate);
  EXPECT_EQ(steps(), before);
  ASSERT_EQ(harness.dialogs.messages.size(), 2u);
  EXPECT_EQ(harness.dialogs.messages[1].text, harness.dialogs.messages[0].text);
}

TEST_F(AnalysisWindowTest, TheFlowBudgetCopiesItsTablesAsTabSeparatedText) {
  toSection(1);
  EXPECT_FALSE(frame().action(kCaptureZones)->isEnabled());
  QString copied;
  harness.dialogs.then([&](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Flow budget");
    // Text left on the clipboard by something else could pass for a copy that never happened, so
    // it is cleared first.
    QGuiApplication::clipboard()->clear();
    testing::click(dialog, "copy");
    copied = QGuiApplication::clipboard()->text();
    dialog.reject();
  });
  trigger(kFlowBudget);
  // Asks for the budget alone and calculates it apart from the window, so the copied text is
  // checked against the analysis and not against the dialog's own tables.
  analysis::AnalysisRequest request;
  request.budget = true;
  const analysis::AnalysisResult expected = analysis::runAnalysis(state().problem, request);
  ASSERT_TRUE(expected.budget);
  EXPECT_EQ(copied.toStdString(), tabSeparated(budgetTables(*expected.budget)));
  EXPECT_TRUE(copied.startsWith("Totals in m²/day per metre of section width\nTotal\tFlux\nRecharge\t"));
  EXPECT_FALSE(doc().isModified());
  // No calculation was needed for the budget, and looking at it is not a change: the document
  // stays unmodified and has no undo step.
  EXPECT_EQ(steps(), 0);
}

TEST_F(AnalysisWindowTest, TheAgesWindowShowsTheTransitTimesAndCopiesAndSavesThem) {
  toSection(1);
  EXPECT_TRUE(frame().action(kAges)->isEnabled());
  doc().calculationRunner().setBackgroundThreshold(std::numeric_limits<int64_t>::max());  // no progress dialog
  QTemporaryDir folder;
  const QString png = folder.filePath("ages.png"), svg = folder.filePath("ages");
  // One answer for each press of the save button, taken in this order. The two names differ in
  // their extension, and the files read below are a PNG and an SVG accordingly.
  harness.dialogs.answerSave(png);
  harness.dialogs.answerSave(svg + ".svg");
  QString copied;
  QSize figure;
  harness.dialogs.then([&](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Ages");
    const auto* shown = dialog.findChild<QLabel*>("figure");
    // If the label is missing, the size keeps its default width of -1 and the check after the
    // dialog fails, instead of a null pointer being followed here.
    if (shown != nullptr) figure = shown->pixmap().size();
    QGuiApplication::clipboard()->clear();
    testing::click(dialog, "copy");
    copied = QGuiApplication::clipboard()->text();
    testing::click(dialog, "savePicture");
    testing::click(dialog, "savePicture");
    dialog.reject();
  });
  trigger(kAges);
  analysis::AnalysisRequest request;
  request.ages = true;
  // Just the transit times of this result are compared, so the age grid is kept at 2 by 2.
  request.ageColumns = request.ageRows = 2;
  const analysis::AnalysisResult expected = analysis::runAnalysis(state().problem, request);
  ASSERT_TRUE(expected.ages);
  EXPECT_EQ(copied.toStdString(), transitTimeTable(analysis::transitTimeChart(*expected.ages)));
  EXPECT_TRUE(copied.contains("\nFlow system 1 ("));
  EXPECT_GT(figure.width(), 0);
  EXPECT_EQ(QImage(png).size(), QSize(1200, 1000));
  QFile written(svg + ".svg");
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  // The heading can be searched for in the file because the SVG keeps it as text.
  EXPECT_TRUE(written.readAll().contains("Transit times of the discharge"));
  EXPECT_TRUE(harness.dialogs.messages.empty());
  EXPECT_FALSE(doc().isModified());
  EXPECT_EQ(steps(), 0);

  // The plan has no ages.
  toSection(3);
  EXPECT_FALSE(frame().action(kAges)->isEnabled());
}

// Age contours asked for in the Display dialog: one step, traced before it, drawn
// in orange and named in the legend; a refused age keeps the dialog open.
TEST_F(AnalysisWindowTest, TheDisplayDialogOffersTheSectionsAgeContours) {
  toSection(1);
  doc().calculationRunner().setBackgroundThreshold(std::numeric_limits<int64_t>::max());
  trigger(kCalculate);
  const int stepsBefore = steps();
  // Grabs the view anew at each call, so it counts what is drawn at that moment. The zero before
  // any contours are asked for shows that nothing else in the view has this colour.
  const auto orange = [this] {
    const QImage image = view().grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == qRgb(204, 102, 0);
    return count;
  };
  EXPECT_EQ(orange(), 0);
  harness.dialogs.then([](QDialog& dialog) {
    // The first entry is good and the second negative. The message has to name entry 2, and the
    // list is refused as a whole: the dialog opens empty the next time.
    testing::setText(dialog, "ageContours", "1, -2");
    testing::pressOk(dialog);  // refused: the dialog stays
  });
  trigger(kDisplay);
  ASSERT_EQ(harness.dialogs.messages.size(), 1u);
  EXPECT_TRUE(harness.dialogs.messages[0].text.startsWith("Age contours: entry 2 is not an age"));
  EXPECT_EQ(steps(), stepsBefore);

  harness.dialogs.then([](QDialog& dialog) {
    EXPECT_EQ(testing::lineEdit(dialog, "ageContours")->text(), "");
    testing::setText(dialog, "ageContours", "0.5, 1");
    testing::pressOk(dialog);
  });
  trigger(kDisplay);
  // Ages are typed in years and kept in days: 0.5 and 1 become 182.625 and 365.25.
  EXPECT_EQ(state().analysis.ageContours, (std::vector<float>{365.25f / 2, 365.25f}));
  EXPECT_EQ(steps(), stepsBefore + 1);
  // No calculation is triggered in between; pressing OK has already traced the contours.
  const AnalysisPointer traced = shown();
  ASSERT_TRUE(traced);
  ASSERT_TRUE(traced->ages);
  EXPECT_EQ(traced->ages->contours.size() > 0, true);
  EXPECT_GT(orange(), 50);

  harness.dialogs.then([](QDialog& dialog) {
    // The stored days are shown as years again, and leaving the dialog without OK adds no step.
    EXPECT_EQ(testing::lineEdit(dialog, "ageContours")->text(), "0.5, 1");
    dialog.reject();
  });
  trigger(kDisplay);
  EXPECT_EQ(steps(), stepsBefore + 1);
  trigger(kEditUndo);
  EXPECT_TRUE(state().analysis.ageContours.empty());
  EXPECT_EQ(orange(), 0);

  // The plan has no age field: the field is there but off.
  toSection(3);
  harness.dialogs.then([](QDialog& dialog) {
    EXPECT_FALSE(testing::lineEdit(dialog, "ageContours")->isEnabled());
    dialog.reject();
  });
  trigger(kDisplay);
}

TEST_F(AnalysisWindowTest, TheFlowBudgetWindowFitsTheScreenAndItsTablesScroll) {
  toSection(1);
  harness.dialogs.then([&](QDialog& dialog) {
    const int screenHeight = dialog.screen()->availableGeometry().height();
    EXPECT_LE(dialog.height(), screenHeight);
    // The hint also has to stay within 1000 on a taller screen, so the test does not pass merely
    // because the screen is large.
    EXPECT_LE(dialog.minimumSizeHint().height(), std::min(screenHeight, 1000));
    const auto* tables = dialog.findChild<QScrollArea*>("tables");
    ASSERT_NE(tables, nullptr);
    // Searched for beneath the scroll area's widget, so a table placed beside the area, where it
    // could not scroll, counts as missing.
    for (const char* name : {"totals", "areas", "hingePoints", "flowSystems"})
      EXPECT_TRUE(tables->widget()->findChild<QTableWidget*>(name)) << name;
    dialog.reject();
  });
  trigger(kFlowBudget);
}

TEST_F(AnalysisWindowTest, ShowAnalysisHidesAndShowsItWithoutAChange) {
  trigger(kCalculate);
  ctrlClick(at(300, 420));
  const AnalysisPointer traced = shown();
  const int stepsBefore = steps();
  trigger(kShowAnalysis);
  EXPECT_FALSE(frame().action(kShowAnalysis)->isChecked());
  EXPECT_FALSE(shown());
  EXPECT_FALSE(harness.app->pictureCache().overlay());
  EXPECT_EQ(greenPixels(view().grab().toImage()), 0);
  trigger(kShowAnalysis);
  // The same pointer as before: hiding keeps the analysis, and showing it again traces nothing.
  EXPECT_EQ(shown(), traced);
  EXPECT_GT(greenPixels(view().grab().toImage()), 0);
  EXPECT_EQ(steps(), stepsBefore);
}

TEST_F(AnalysisWindowTest, TheReadoutAddsTheSeepageSpeedWhileTheAnalysisIsShown) {
  trigger(kCalculate);
  const QPointF pointer = at(500, 300);
  hover(pointer);
  // A calculation alone asks for no analysis, so the readout has no speed to add yet.
  EXPECT_FALSE(frame().readoutText().contains("Speed")) << frame().readoutText().toStdString();
  ctrlClick(at(300, 420));
  // The pointer is moved again because the click changed what the readout may show.
  hover(pointer);
  // The flow field and the solution are prepared here from the problem, so the window's text is
  // compared with values it did not supply.
  const auto field = analysis::prepareFlowField(state().problem);
  const auto solution = prepareSolution(state().problem);
  const auto expected = readoutAt(state(), *view().zoom().transform(), solution.get(), view().width(),
                                  view().height(), pointer.x(), pointer.y(), field.get());
  ASSERT_TRUE(expected && expected->speed);
  const analysis::Vector2 v = field->velocity(expected->x, expected->y);
  // The speed is the length of the velocity vector: components of 3 and 4 m/day would read as 5.
  EXPECT_DOUBLE_EQ(*expected->speed, std::hypot(v.x, v.z));
  EXPECT_EQ(frame().readoutText().toStdString(), readoutText(*expected));
  EXPECT_TRUE(frame().readoutText().endsWith(" m/day"));
  trigger(kShowAnalysis);
  hover(pointer);
  EXPECT_FALSE(frame().readoutText().contains("Speed"));
}

TEST_F(AnalysisWindowTest, TheAnalysisIsDrawnInExportsAndInAZoomedView) {
  trigger(kCalculate);
  const QString plain = home.path("plain.png");
  harness.dialogs.answerSave(plain);
  trigger(kExportPng);
  // Without an analysis the export has no green at all, so the green counted in the next one must
  // come from the pathline.
  EXPECT_EQ(greenPixels(QImage(plain)), 0);

  ctrlClick(at(300, 420));
  const QString drawn = home.path("drawn.png");
  harness.dialogs.answerSave(drawn);
  trigger(kExportPng);
  EXPECT_GT(greenPixels(QImage(drawn)), 20);

  trigger(kZoomIn);
  // The zoomed picture is made in the background and is null until it is ready. Grabbing earlier
  // could catch the view without it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return view().windowEvaluator().picture() != nullptr; }, 10000));
  EXPECT_GT(greenPixels(view().grab().toImage()), 20);
}

TEST_F(AnalysisWindowTest, TheWellsPathlinesFollowADraggedWell) {
  trigger(kCalculate);
  pathlines([](QDialog& dialog) {
    testing::click(dialog, "aroundWells");
    testing::setText(dialog, "startCount", "4");
  });
  ASSERT_TRUE(shown());
  // Four starts around each of the two wells.
  ASSERT_EQ(shown()->pathlines.size(), 8u);
  trigger(kEditWells);
  WellEditor& editor = view().wellEditor();
  const QPointF from = at(800, 500), to = at(700, 350);
  mouse(QEvent::MouseButtonPress, from, Qt::NoModifier);
  // Three equal steps from 800, 500 to 700, 350: about 767, 450, then 733, 400, then the end
  // point.
  for (int k = 1; k <= 3; ++k) {
    const QPointF step = from + (to - from) * k / 3;
    // Built by hand because a drag needs the left button reported as held, which the mouse helper
    // does not do for moves.
    QMouseEvent move(QEvent::MouseMove, step, view().mapToGlobal(step), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&view(), &move);
    // The frames of a drag are made in the background. Wait until none is pending, then let the
    // event loop deliver what is queued, or the comparison could meet the pathlines of the
    // previous position.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.framesPending(); }, 10000));
    QCoreApplication::processEvents();
    // Each frame on the way comes with the pathlines of the well where it is.
    ASSERT_TRUE(shown());
    EXPECT_EQ(*shown(), *AnalysisKeeper::analyse(state()));
  }
  mouse(QEvent::MouseButtonRelease, to, Qt::NoModifier);
  ASSERT_TRUE(shown());
  EXPECT_EQ(*shown(), *AnalysisKeeper::analyse(state()));
  // The position passes through pixels on its way to the well, so it may be off by a little; 2
  // units are allowed.
  EXPECT_NEAR(state().problem.wells[0].y, 350.0f, 2.0f);
}

}  // namespace
}  // namespace quorlan
