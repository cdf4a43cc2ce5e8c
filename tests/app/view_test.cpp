// The flow-net view: its picture, the cursor readout, printing.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "app/app_settings.h"
#include "app/command_ids.h"
#include "app/cursor_readout.h"
#include "app/main_frame.h"
#include "app/picture_cache.h"
#include "app/quorlan_doc.h"
#include "app/quorlan_view.h"
#include "app_test_support.h"
#include "model/problem_kind.h"
#include "plot/flow_net_drawing.h"
#include "plot_qt/picture_rendering.h"
#include "solvers/calculate.h"
#include "solvers/flow_solution.h"

namespace quorlan {
namespace {

using namespace command;
using testing::AppHarness;
using testing::TemporaryHome;

// Each test starts the whole application afresh with its own home. The checks compare what the
// view paints with a picture rendered straight from the same state.
class ViewTest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so the accessors below can rely on a
  // started application.
  void SetUp() override { ASSERT_TRUE(harness.startShown()); }
  CMainFrame& frame() { return harness.frame(); }
  CQuorlanView& view() { return harness.view(); }
  ProblemState& state() { return harness.state(); }
  // Both images are brought to RGB32 because QImage compares format as well as pixels.
  QImage viewImage() { return view().grab().toImage().convertToFormat(QImage::Format_RGB32); }
  // The reference bypasses the view and its picture cache. It is drawn from the state, size and
  // palette of the moment, so call it after the change under test, not before.
  QImage corePicture() {
    return renderPicture(state(), view().size(), CQuorlanView::systemColors(view().palette()))
        .convertToFormat(QImage::Format_RGB32);
  }

  // The home must be declared before the harness: members are built in this order, and the harness
  // takes the home when it is constructed.
  TemporaryHome home;
  AppHarness harness{home};
};

TEST_F(ViewTest, ShowsTheCoreDrawingStretchedOverItsClientArea) {
  EXPECT_EQ(viewImage(), corePicture());  // frame and axes only, before any calculation
  frame().action(kCalculate)->trigger();
  const QImage calculated = viewImage();
  EXPECT_EQ(calculated, corePicture());
  EXPECT_NE(calculated.pixelColor(view().width() / 2, view().height() / 2), QColor());

  // A resize replays the traced picture at the new size.
  view().resize(view().width() - 137, view().height() - 51);
  EXPECT_EQ(viewImage(), corePicture());
}

TEST_F(ViewTest, KeepsTheTracedPictureUntilTheStateChanges) {
  frame().action(kCalculate)->trigger();
  PictureCache& cache = harness.app->pictureCache();
  ASSERT_TRUE(cache.holdsPicture());  // traced with the calculation
  // Just the address is kept, to be compared after the resize. The recorded picture is not read
  // through it once the state has changed.
  const RecordedPicture* traced = &cache.picture(state());
  const QImage before = viewImage();
  view().resize(view().width() / 2, view().height() / 2);
  viewImage();
  EXPECT_EQ(&cache.picture(state()), traced);

  QSignalSpy changes(harness.app->document(), &CQuorlanDoc::changed);
  // Writing into the state directly notifies nobody; updateAllViews() sends the one changed signal
  // and empties the cache. The cache is checked before the next grab, which needs a picture again.
  state().display.showHeadLines.set(false);  // hide the equipotentials, as Display would
  harness.app->document()->updateAllViews();
  EXPECT_EQ(changes.count(), 1);
  EXPECT_FALSE(cache.holdsPicture());
  // Back at the first size, the two images can differ by what is drawn; images of different sizes
  // would be unequal in any case.
  view().resize(before.size());
  const QImage after = viewImage();
  EXPECT_NE(after, before);
  EXPECT_EQ(after, corePicture());
}

TEST_F(ViewTest, LargePicturesAreTracedOffTheWindowAndShownWhenReady) {
  frame().action(kCalculate)->trigger();
  const QImage first = viewImage();
  view().setBackgroundTraceNodes(0);  // every picture counts as large

  state().display.showStreamLines.set(false);  // hide the streamlines, as Display would
  harness.app->document()->updateAllViews();
  EXPECT_EQ(viewImage(), first);  // the previous picture stays up meanwhile
  EXPECT_TRUE(view().tracingInBackground());
  // qWaitFor keeps the event loop running, which lets the finished trace reach the cache. It gives
  // up after five seconds.
  ASSERT_TRUE(QTest::qWaitFor([&] { return harness.app->pictureCache().holdsPicture(); }, 5000));
  EXPECT_EQ(viewImage(), corePicture());
  EXPECT_NE(viewImage(), first);

  // A change while a trace runs: only the newest state's picture is taken over.
  state().display.showStreamLines.set(true);
  // The event loop is not waited on between the two changes, so the second arrives before the
  // first one's picture is taken over. The end state has streamlines on and head lines off; a
  // picture left from the first change would still show the head lines and fail the comparison.
  harness.app->document()->updateAllViews();
  viewImage();
  state().display.showHeadLines.set(false);
  harness.app->document()->updateAllViews();
  viewImage();
  // This waits for the end of tracing and not merely for a picture, so that a trace started for
  // the second change has finished too.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !view().tracingInBackground(); }, 5000));
  EXPECT_EQ(viewImage(), corePicture());

  // New system colours retrace the picture too.
  const QImage white = viewImage();
  QPalette palette = view().palette();
  palette.setColor(QPalette::Base, QColor(255, 255, 224));
  view().setPalette(palette);
  viewImage();
  ASSERT_TRUE(QTest::qWaitFor([&] { return harness.app->pictureCache().holdsPicture(); }, 5000));
  const QImage tinted = viewImage();
  // A pixel this close to the corner lies outside the plot frame, so it shows the plain
  // background.
  EXPECT_EQ(tinted.pixelColor(1, 1), QColor(255, 255, 224));
  // The extra parentheses are needed: the preprocessor would otherwise split the macro's arguments
  // at the commas inside the braces.
  EXPECT_EQ(harness.app->pictureCache().colors().background, (Color{255, 255, 224}));
  EXPECT_NE(tinted, white);
}

TEST(CursorReadout, GivesTheNodeValuesAtANodeAndNothingOutsideTheFrame) {
  ProblemState state;
  ASSERT_EQ(calculate(state), std::nullopt);
  const int width = 1200, height = 1000;  // one device pixel per logical unit
  const auto frame = plotFrame(state);
  ASSERT_TRUE(frame);
  const double xs = xScale(*frame, state.result.plotXMax - state.result.plotXMin);
  const double zs = zScale(*frame, state.result.plotZMax - state.result.plotZMin);
  const int i = 20, j = 30;
  const double x = state.result.xCoords[i], z = state.result.zCoords[j];
  // The node's position is scaled from the plot minimum and offset from the frame's left and
  // bottom edges. The vertical result is then subtracted from the height, since logical units
  // count upwards and device pixels downwards.
  const double px = frame->left + (x - state.result.plotXMin) * xs;
  const double py = height - (frame->bottom + (z - state.result.plotZMin) * zs);

  const auto readout = readoutAt(state, width, height, px, py);
  ASSERT_TRUE(readout);
  EXPECT_NEAR(readout->x, x, 1e-3);
  EXPECT_NEAR(readout->y, z, 1e-3);
  // The grids are stored column by column with z running fastest, so node (20, 30) is at index 30
  // + 20 * resultNz.
  const float head = state.result.headGrid[j + i * state.result.resultNz];
  const float psi = state.result.psiGrid[j + i * state.result.resultNz];
  ASSERT_TRUE(readout->head && readout->psi);
  // The tolerance is relative but does not fall below 1e-3: a head of 12.5 may be off by 0.0125, a
  // head of 0.2 by 0.001.
  EXPECT_NEAR(*readout->head, head, 1e-3 * std::max(1.0f, std::abs(head)));
  EXPECT_NEAR(*readout->psi, psi, 1e-3 * std::max(1.0f, std::abs(psi)));
  // Values that are absent leave out their label as well, not just the number.
  EXPECT_EQ(readoutText(CursorReadout{500, 250, 12.5, std::nullopt, std::nullopt}),
            "X: 500  Y: 250  Head: 12.5");

  EXPECT_FALSE(readoutAt(state, width, height, frame->left - 5, py));
  // Five pixels above the frame's top edge: a smaller device y is higher up.
  EXPECT_FALSE(readoutAt(state, width, height, px, height - frame->top + -5));
  // With neither result ready, even the point inside the frame that was read above gives no
  // readout. This comes last because it alters the state.
  state.display.headReady.set(false);
  state.display.psiReady.set(false);
  EXPECT_FALSE(readoutAt(state, width, height, px, py));
}

TEST(CursorReadout, InATransformedSectionGivesTheTrueHeightOfThePointDrawn) {
  ProblemState state;
  state.problem.problemType = storedType(ProblemKind::general);
  // The first layer's ratio of 100 to 1 stretches it by the square root, 10, so its 10 m are drawn
  // as 100 m. The second layer's ratio of 1 leaves it at 10 m, which makes 110 m in total.
  state.problem.general.layers = {{10.0f, 100.0f, 1.0f, 0.0f, 0.0f}, {10.0f, 1.0f, 1.0f, 0.0f, 0.0f}};
  state.problem.general.transformed = true;
  ASSERT_EQ(calculate(state), std::nullopt);
  // The top layer is drawn ten times as thick: its middle, 15 m above the base,
  // at 10 + 50 = 60 m of the 110 m drawn.
  ProblemState drawn = state;
  // The copy serves just to find where the point is drawn. readoutAt() gets the unaltered state
  // and has to undo the stretching itself.
  drawn.result.plotZMax = 110.0f;
  const auto transform = plotTransform(drawn);
  ASSERT_TRUE(transform);
  const double lx = transform->plotFrame.left + 0.25 * transform->plotFrame.width();
  const double ly = transform->plotFrame.bottom + 60.0 * transform->zScale;
  const auto readout = readoutAt(state, 1200, 1000, lx, 1000 - ly);
  ASSERT_TRUE(readout);
  EXPECT_NEAR(readout->y, 15.0, 0.05);
  const std::unique_ptr<FlowSolution> solution = prepareSolution(state.problem);
  ASSERT_TRUE(readout->head);
  // The expected head is taken at the true height of 15 m, not at the drawn 60 m.
  EXPECT_NEAR(*readout->head, solution->at(static_cast<float>(readout->x), 15.0f).head, 1e-3);
}

TEST(CursorReadout, BetweenNodesGivesTheSolutionAtThePointNotAnInterpolation) {
  for (int type : {1, 2, 3}) {
    // Names the problem type in the failure message, as the same checks run for three types.
    SCOPED_TRACE(type);
    ProblemState state;
    state.problem.problemType = type;
    ASSERT_EQ(calculate(state), std::nullopt);
    const auto transform = plotTransform(state);
    ASSERT_TRUE(transform);
    const std::unique_ptr<FlowSolution> solution = prepareSolution(state.problem);
    // A device point a third of the way between two columns and two rows.
    const LogicalRect& frame = transform->plotFrame;
    const double lx = frame.left + 0.37 * frame.width(), ly = frame.bottom + 0.61 * frame.height();
    const auto readout = readoutAt(state, *transform, solution.get(), 1200, 1000, lx, 1000 - ly);
    ASSERT_TRUE(readout);
    const WorldPosition world = transform->toWorld(lx, ly);
    EXPECT_DOUBLE_EQ(readout->x, world.x);
    EXPECT_DOUBLE_EQ(readout->y, world.z);
    const HeadAndPsi value = solution->at(static_cast<float>(world.x), static_cast<float>(world.z));
    // Exact equality is intended: both sides evaluate the solution at the same float coordinates,
    // whereas a value interpolated from the grid would differ slightly.
    EXPECT_EQ(readout->head, value.head);
    EXPECT_EQ(readout->psi, value.psi);
    // Without a solution the position is still reported, but the head stays empty.
    EXPECT_FALSE(readoutAt(state, *transform, nullptr, 1200, 1000, lx, 1000 - ly)->head);
  }
}

TEST_F(ViewTest, StatusBarReadoutFollowsThePointer) {
  frame().action(kCalculate)->trigger();
  const QPoint centre(view().width() / 2, view().height() / 2);
  QMouseEvent move(QEvent::MouseMove, centre, view().mapToGlobal(centre), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  // sendEvent() delivers the event before it returns, so the status text can be checked at once.
  QApplication::sendEvent(&view(), &move);
  EXPECT_TRUE(frame().readoutText().startsWith("X: ")) << frame().readoutText().toStdString();
  EXPECT_TRUE(frame().readoutText().contains("Head: "));
  // This point is in the margin outside the frame, where the readout must be emptied and not keep
  // its last values.
  const QPoint corner(2, 2);
  QMouseEvent out(QEvent::MouseMove, corner, view().mapToGlobal(corner), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
  QApplication::sendEvent(&view(), &out);
  EXPECT_EQ(frame().readoutText(), "");
}

TEST_F(ViewTest, PrintShowsTheDialogOnALandscapePageAndPrintsOnePage) {
  frame().action(kCalculate)->trigger();
  frame().action(kFilePrint)->trigger();
  EXPECT_EQ(harness.printers.printDialogs, 1);
  EXPECT_EQ(harness.printers.orientationInDialog, QPageLayout::Landscape);
  QFile pdf(harness.printers.outputFor("Office"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  // Latin-1 turns every byte into one character, so the binary parts of the PDF do not disturb the
  // search.
  const QString pdfText = QString::fromLatin1(pdf.readAll());
  // The lookahead leaves out "/Type /Pages", the page tree node, so that just real pages are
  // counted.
  EXPECT_EQ(pdfText.count(QRegularExpression("/Type\\s*/Page(?!s)")), 1);
  EXPECT_TRUE(harness.dialogs.messages.empty());
}

TEST_F(ViewTest, ALargePictureIsTracedBehindAProgressDialogBeforePrinting) {
  frame().action(kCalculate)->trigger();
  view().setBackgroundTraceNodes(0);
  harness.app->document()->updateAllViews();  // the traced picture is gone

  harness.dialogs.then([](QDialog& dialog) {
    EXPECT_NE(qobject_cast<QProgressDialog*>(&dialog), nullptr);
    return int(QDialog::Rejected);  // Cancel
  });
  frame().action(kFilePrint)->trigger();
  EXPECT_FALSE(QFile::exists(harness.printers.outputFor("Office")));

  // The cancel ended that one print job; the same command now goes through and leaves the picture
  // in the cache.
  frame().action(kFilePrint)->trigger();  // waits for the trace when it still runs
  EXPECT_TRUE(QFile::exists(harness.printers.outputFor("Office")));
  EXPECT_TRUE(harness.app->pictureCache().holdsPicture());
}

TEST_F(ViewTest, CancelledPrintDialogPrintsNothing) {
  harness.printers.confirmDialogs = false;
  frame().action(kFilePrint)->trigger();
  EXPECT_FALSE(QFile::exists(harness.printers.outputFor("Office")));
}

// The media box of a PDF's page: its width and height in points.
QSizeF pdfPageSize(const QString& path) {
  // A file that cannot be opened or has no matching box gives an invalid size of -1 by -1, which
  // fails the landscape check below. A box of "[0 0 842 595]" gives 842 by 595.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QString text = QString::fromLatin1(file.readAll());
  const QRegularExpressionMatch box =
      QRegularExpression("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)").match(text);
  return box.hasMatch() ? QSizeF(box.captured(1).toDouble(), box.captured(2).toDouble()) : QSizeF();
}

TEST_F(ViewTest, WithoutAPrinterPrintPutsThePaperPageIntoAPdfFile) {
  frame().action(kCalculate)->trigger();
  frame().action(kFilePrint)->trigger();
  const QSizeF paper = pdfPageSize(harness.printers.outputFor("Office"));
  // This also proves that a real size was read, so the later comparison with the PDF's page cannot
  // succeed on two failed reads.
  ASSERT_GT(paper.width(), paper.height()) << "landscape";

  TemporaryHome other;
  AppHarness bare(other);
  // The printers are removed before start(), so this second application runs without one from the
  // beginning. Its separate home keeps the two apart.
  bare.printers.names.clear();
  bare.printers.defaultName.clear();
  ASSERT_EQ(bare.start(), std::nullopt);
  CMainFrame& bareFrame = *bare.app->mainFrame();
  bareFrame.action(kCalculate)->trigger();

  bare.dialogs.answerSave(QString());  // cancelled: nothing is printed
  bareFrame.action(kFilePrint)->trigger();
  ASSERT_EQ(bare.dialogs.saveRequests.size(), 1u);
  EXPECT_EQ(bare.dialogs.saveRequests[0].proposedName, "Untitled.pdf");
  EXPECT_EQ(bare.dialogs.saveRequests[0].defaultSuffix, "pdf");

  const QString pdf = other.path("flow net.pdf");
  bare.dialogs.answerSave(pdf);
  bareFrame.action(kFilePrint)->trigger();
  EXPECT_EQ(bare.printers.printDialogs, 0);
  EXPECT_TRUE(bare.dialogs.messages.empty());
  EXPECT_EQ(pdfPageSize(pdf), paper);
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromLatin1(file.readAll()).count(QRegularExpression("/Type\\s*/Page(?!s)")), 1);
  // The cancelled attempt must not have left a file either, so the folder holds this one PDF.
  EXPECT_EQ(QDir(other.path()).entryList({"*.pdf"}), QStringList{"flow net.pdf"});

  // A folder as the file: said so, naming it, and nothing written.
  bare.dialogs.answerSave(other.path());
  bareFrame.action(kFilePrint)->trigger();
  ASSERT_EQ(bare.dialogs.messages.size(), 1u);
  EXPECT_TRUE(bare.dialogs.messages[0].text.contains(other.path()))
      << bare.dialogs.messages[0].text.toStdString();

  // Print Setup sets up that PDF page.
  bareFrame.action(kFilePrintSetup)->trigger();
  EXPECT_EQ(bare.printers.pageSetupDialogs, 1);
  EXPECT_EQ(bare.printers.orientationInDialog, QPageLayout::Landscape);
  // Still the one message from the folder attempt: Print Setup adds none for want of a printer.
  EXPECT_EQ(bare.dialogs.messages.size(), 1u);
}

TEST_F(ViewTest, PrintSetupWorksOnThePrinterPrintUses) {
  frame().action(kFilePrintSetup)->trigger();
  EXPECT_EQ(harness.printers.pageSetupDialogs, 1);
  // Stands in for a choice made in the setup dialog. The print that follows must use the same
  // printer settings and leave the margins and the landscape page as they are.
  view().output().printerSettings().setPageMargins(QMarginsF(31, 32, 33, 34), QPageLayout::Millimeter);
  frame().action(kFilePrint)->trigger();
  EXPECT_EQ(view().output().printerSettings().pageLayout().margins(QPageLayout::Millimeter).left(), 31);
  EXPECT_EQ(view().output().printerSettings().pageLayout().orientation(), QPageLayout::Landscape);
}

TEST_F(ViewTest, PreviewKeepsHowManyPagesItShowedSideBySide) {
  harness.printers.previewAnswer = 2;
  frame().action(kFilePrintPreview)->trigger();
  // Nothing was stored yet, so the first preview is asked for 0 pages; the answer of 2 is what
  // gets saved.
  EXPECT_EQ(harness.printers.previewPagesAsked, 0);
  EXPECT_EQ(AppSettings::previewPages(), 2);

  // The second application shares the first one's home, so it reads the setting just saved.
  AppHarness restarted(home);
  ASSERT_EQ(restarted.start(), std::nullopt);
  restarted.app->mainFrame()->action(kFilePrintPreview)->trigger();
  EXPECT_EQ(restarted.printers.previewPagesAsked, 2);
}

}  // namespace
}  // namespace quorlan
