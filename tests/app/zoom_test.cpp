// Zoom and pan in the window through synthetic wheel, mouse and key events: the
// window follows the controls within its limits, the picture shown is the direct
// evaluation of the visible rectangle, superseded work is never drawn, the print
// and the exports take what is shown, and nothing of the document changes.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <atomic>
#include <semaphore>

#include "app/command_ids.h"
#include "app/cursor_readout.h"
#include "app/main_frame.h"
#include "app/picture_target.h"
#include "app/quorlan_doc.h"
#include "app/quorlan_view.h"
#include "app/window_evaluator.h"
#include "app/zoom_controller.h"
#include "app_test_support.h"
#include "output_qt/picture_commands.h"
#include "output_qt/view_picture.h"
#include "plot/device_mapping.h"
#include "plot/frame_filling.h"
#include "plot/picture_drawing.h"
#include "plot/zoom_window.h"
#include "plot_qt/picture_files.h"
#include "plot_qt/picture_rendering.h"
#include "solvers/window_evaluation.h"

namespace quorlan {
namespace {

using namespace command;
using testing::AppHarness;
using testing::TemporaryHome;

class ZoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(harness.startShown());
    frame().action(kCalculate)->trigger();
    ASSERT_TRUE(harness.dialogs.messages.empty());
  }
  CMainFrame& frame() { return harness.frame(); }
  CQuorlanView& view() { return harness.view(); }
  ZoomController& zoom() { return view().zoom(); }
  ProblemState& state() { return harness.state(); }
  WorldRect domain() { return extentOf(state().result); }
  PictureColors colors() { return CQuorlanView::systemColors(view().palette()); }

  QImage viewImage() { return view().grab().toImage().convertToFormat(QImage::Format_RGB32); }
  // The window's picture once the background work has handed it over.
  QImage zoomedViewImage() {
    EXPECT_TRUE(QTest::qWaitFor([&] { return view().windowEvaluator().picture() != nullptr; }, 5000));
    return viewImage();
  }
  // The picture of `visible` evaluated directly, at the view's size.
  QImage directPicture(const WorldRect& visible) {
    const std::optional<EvaluatedWindow> window = evaluateWindow(state(), visible);
    EXPECT_TRUE(window);
    return renderPicture(windowDrawing(window->state, window->window), view().size(), colors())
        .convertToFormat(QImage::Format_RGB32);
  }
  QImage wholePicture() {
    return renderPicture(state(), view().size(), colors()).convertToFormat(QImage::Format_RGB32);
  }
  // The device point of a world point in the picture as shown.
  QPointF deviceAt(double x, double z) {
    const auto t = zoom().transform();
    EXPECT_TRUE(t);
    const LogicalPosition device = deviceFromLogical((x - t->plotXMin) * t->xScale + t->plotFrame.left,
                                                     (z - t->plotZMin) * t->zScale + t->plotFrame.bottom,
                                                     view().width(), view().height());
    return {device.x, device.y};
  }
  WorldPosition worldAt(QPointF device) {
    const auto t = zoom().transform();
    EXPECT_TRUE(t);
    const LogicalPosition logical =
        logicalFromDevice(device.x(), device.y(), view().width(), view().height());
    return t->toWorld(logical.x, logical.y);
  }
  void wheel(QPointF at, int eighths) {
    QWheelEvent event(at, view().mapToGlobal(at), QPoint(), QPoint(0, eighths), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view(), &event);
  }
  void drag(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint from, QPoint to) {
    QTest::mousePress(&view(), button, modifiers, from);
    QTest::mouseMove(&view(), (from + to) / 2);
    QTest::mouseMove(&view(), to);
    QTest::mouseRelease(&view(), button, modifiers, to);
  }

  TemporaryHome home;
  AppHarness harness{home};
};

TEST_F(ZoomTest, TheWheelZoomsAboutThePointerAndShowsTheWindowEvaluatedAnew) {
  const ProblemState before = state();
  const bool modifiedBefore = harness.app->document()->isModified();
  const int stepsBefore = harness.app->document()->undoStack().count();
  const QImage unzoomed = viewImage();
  const QPointF pointer = deviceAt(210.0, 480.0);  // beside the first well
  const WorldPosition under = worldAt(pointer);

  wheel(pointer, 3 * 120);
  ASSERT_TRUE(zoom().window());
  const WorldRect window = *zoom().window();
  EXPECT_NEAR(window.width(), domain().width() / (1.25 * 1.25 * 1.25), 1e-6);
  EXPECT_NEAR(window.width() / window.height(), domain().width() / domain().height(), 1e-9);
  const WorldPosition still = worldAt(pointer);  // to well within a pixel
  const double pixel = window.width() / view().width();
  EXPECT_NEAR(still.x, under.x, 0.01 * pixel);
  EXPECT_NEAR(still.z, under.z, 0.01 * pixel);

  // The last frame stays up until the new one is ready.
  EXPECT_EQ(viewImage(), unzoomed);
  const QImage zoomed = zoomedViewImage();
  EXPECT_EQ(zoomed, directPicture(window));
  EXPECT_NE(zoomed, unzoomed);

  // View state only: the document is as it was, no undo step, no change to save.
  EXPECT_EQ(state(), before);
  EXPECT_EQ(harness.app->document()->isModified(), modifiedBefore);
  EXPECT_EQ(harness.app->document()->undoStack().count(), stepsBefore);

  wheel(pointer, -3 * 120);  // back out: the whole domain, the unzoomed picture again
  EXPECT_FALSE(zoom().window());
  EXPECT_EQ(viewImage(), wholePicture());
}

TEST_F(ZoomTest, MiddleOrSpaceDragPansAndShiftDragZoomsToTheRectangle) {
  frame().activateWindow();
  QTest::keyClick(&frame(), Qt::Key_Plus, Qt::ControlModifier);  // Ctrl++: twice as close, about the middle
  ASSERT_TRUE(zoom().window());
  EXPECT_EQ(*zoom().window(), (WorldRect{250.0, 750.0, 250.0, 750.0}));

  // The picture follows the pointer: dragging left and down shows what lies right and up.
  const QPoint from(450, 350), to(350, 400);
  const WorldPosition a = worldAt(from), b = worldAt(to);
  drag(Qt::MiddleButton, Qt::NoModifier, from, to);
  const WorldRect panned = *zoom().window();
  EXPECT_NEAR(panned.xMin, 250.0 + (a.x - b.x), 1e-6);
  EXPECT_NEAR(panned.zMin, 250.0 + (a.z - b.z), 1e-6);
  EXPECT_NEAR(panned.width(), 500.0, 1e-9);

  QTest::keyPress(&view(), Qt::Key_Space);
  drag(Qt::LeftButton, Qt::NoModifier, to, from);
  QTest::keyRelease(&view(), Qt::Key_Space);
  EXPECT_NEAR(zoom().window()->xMin, 250.0, 1e-6);
  EXPECT_NEAR(zoom().window()->zMin, 250.0, 1e-6);
  // Without Space a plain left drag leaves the zoom alone.
  const WorldRect resting = *zoom().window();
  drag(Qt::LeftButton, Qt::NoModifier, from, to);
  EXPECT_EQ(*zoom().window(), resting);

  const QPoint corner(400, 300), opposite(500, 330);
  const WorldPosition c = worldAt(corner), d = worldAt(opposite);
  drag(Qt::LeftButton, Qt::ShiftModifier, corner, opposite);
  const auto expected = windowShowing(
      domain(), WorldRect{std::min(c.x, d.x), std::max(c.x, d.x), std::min(c.z, d.z), std::max(c.z, d.z)});
  ASSERT_TRUE(expected);
  EXPECT_EQ(*zoom().window(), *expected);
  EXPECT_EQ(zoomedViewImage(), directPicture(*expected));
}

TEST_F(ZoomTest, KeysZoomWithinTheLimitAndZoomToFitGivesTheUnzoomedPictureBack) {
  const QImage unzoomed = viewImage();
  frame().activateWindow();
  for (int i = 0; i < 20; ++i) QTest::keyClick(&frame(), Qt::Key_Plus, Qt::ControlModifier);
  ASSERT_TRUE(zoom().window());
  EXPECT_NEAR(zoom().window()->width(), domain().width() * kSmallestWindowFraction, 1e-9);
  EXPECT_NEAR(zoom().window()->height(), domain().height() * kSmallestWindowFraction, 1e-9);
  const QImage closest = zoomedViewImage();
  EXPECT_EQ(closest, directPicture(*zoom().window()));

  QTest::keyClick(&frame(), Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_NEAR(zoom().window()->width(), 2 * domain().width() * kSmallestWindowFraction, 1e-9);
  QTest::keyClick(&frame(), Qt::Key_0, Qt::ControlModifier);
  EXPECT_FALSE(zoom().window());
  EXPECT_EQ(viewImage(), unzoomed);
  EXPECT_EQ(unzoomed, wholePicture());
}

// The zoomed view's work gets a copy without the document's grids; the streamlines
// of equal discharge still take the whole picture's levels from them.
TEST_F(ZoomTest, StreamlinesOfEqualDischargeStayWhenZoomedInAndOut) {
  state().problem.problemType = 2;
  frame().action(kCalculate)->trigger();
  state().display.equalDischarge = true;
  harness.app->document()->updateAllViews();
  const auto redPixels = [](const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == qRgb(255, 0, 0);
    return count;
  };
  ASSERT_GT(redPixels(viewImage()), 500);

  const QPointF middle(view().width() / 2.0, view().height() / 2.0);
  wheel(middle, 2 * 120);
  ASSERT_TRUE(zoom().window());
  const QImage zoomed = zoomedViewImage();
  EXPECT_EQ(zoomed, directPicture(*zoom().window()));
  EXPECT_GT(redPixels(zoomed), 500);

  wheel(middle, -120);  // partly back out: still a window, still its streamlines
  ASSERT_TRUE(zoom().window());
  const QImage wider = zoomedViewImage();
  EXPECT_EQ(wider, directPicture(*zoom().window()));
  EXPECT_GT(redPixels(wider), 500);
  EXPECT_TRUE(harness.dialogs.messages.empty());
}

// View > True proportions draws the picture in the part of the window that keeps
// the logical window's proportions: a metre across and a metre up take the same
// pixels, and the pointer maps through that part. View state only.
TEST_F(ZoomTest, TrueProportionsDrawsAtEqualScalesAndThePointerFollows) {
  frame().resize(1100, 700);
  QCoreApplication::processEvents();
  ASSERT_GT(std::fabs(double(view().width()) / view().height() - 1.2), 0.1) << view().width() << " x " << view().height();
  const ProblemState before = state();
  const int stepsBefore = harness.app->document()->undoStack().count();
  const QImage stretched = viewImage();
  QAction* proportions = frame().action(kTrueProportions);
  ASSERT_TRUE(proportions->isCheckable());
  EXPECT_FALSE(proportions->isChecked());
  proportions->trigger();
  const DeviceRect target = pictureTargetOf(view());
  EXPECT_NEAR(double(target.width()) / target.height(), 1.2, 0.01);
  EXPECT_TRUE(target.height() == view().height() || target.width() == view().width());
  const auto mapping = DeviceMapping::of(*zoom().transform(), target);
  ASSERT_TRUE(mapping);
  const DevicePoint origin = mapping->deviceOf({0, 0}), across = mapping->deviceOf({1000, 0}),
                    up = mapping->deviceOf({0, 1000});
  EXPECT_NEAR(across.x - origin.x, origin.y - up.y, 1.5);  // the plan is square on the screen

  // The picture is drawn there, and a point under the pointer reads as itself.
  const QImage proportional = viewImage();
  EXPECT_NE(proportional, stretched);
  EXPECT_EQ(proportional.pixel(2, 2), proportional.pixel(view().width() - 3, view().height() - 3));
  const QPointF pointer(mapping->deviceOf({300, 700}).x, mapping->deviceOf({300, 700}).y);
  QTest::mouseMove(&view(), pointer.toPoint());
  EXPECT_TRUE(frame().readoutText().startsWith("X: 300")) << frame().readoutText().toStdString();
  // The wheel zooms about that point, as the pointer sees it.
  wheel(pointer, 120);
  ASSERT_TRUE(zoom().window());
  const auto zoomed = DeviceMapping::of(*zoom().transform(), pictureTargetOf(view()));
  const WorldPosition still = zoomed->worldAt({pointer.x(), pointer.y()});
  EXPECT_NEAR(still.x, 300, 1.0);
  EXPECT_NEAR(still.z, 700, 1.0);
  frame().action(kZoomToFit)->trigger();

  EXPECT_EQ(state(), before);
  EXPECT_EQ(harness.app->document()->undoStack().count(), stepsBefore);
  proportions->trigger();
  EXPECT_EQ(viewImage(), stretched);
}

TEST_F(ZoomTest, SupersededWorkIsCancelledAndNeverDrawn) {
  std::binary_semaphore gate(0);
  std::atomic<int> started{0};
  view().windowEvaluator().setWorkerHook([&] {
    if (started.fetch_add(1) == 0) gate.acquire();  // the first request waits until released
  });
  QSignalSpy ready(&view().windowEvaluator(), &WindowEvaluator::ready);
  frame().action(kZoomIn)->trigger();
  const WorldRect first = *zoom().window();
  ASSERT_TRUE(QTest::qWaitFor([&] { return started.load() == 1; }, 5000));
  frame().action(kZoomIn)->trigger();  // supersedes the first while it runs
  const WorldRect second = *zoom().window();
  ASSERT_NE(first, second);
  viewImage();  // a repaint meanwhile asks for nothing new
  gate.release();

  ASSERT_TRUE(QTest::qWaitFor([&] { return !view().windowEvaluator().busy(); }, 5000));
  QTest::qWait(20);  // any late hand-over of the first would have arrived by now
  EXPECT_EQ(started.load(), 2);
  EXPECT_EQ(ready.count(), 1);
  EXPECT_EQ(viewImage(), directPicture(second));
  EXPECT_NE(directPicture(first), directPicture(second));
}

TEST_F(ZoomTest, PrintAndExportTakeWhatIsShown) {
  frame().action(kZoomIn)->trigger();
  const WorldRect window = *zoom().window();
  zoomedViewImage();

  // The print draws the zoomed picture on its page.
  QImage page(view().size(), QImage::Format_RGB32);
  {
    QPainter painter(&page);
    view().OnDraw(painter, page.rect(), true);
  }
  EXPECT_EQ(page, directPicture(window));

  const auto zoomedPicture = WindowEvaluator::trace(state(), window, pictureColors(&view()));
  for (const auto& [name, id] :
       {std::pair{"zoomed.png", kExportPng}, {"zoomed.bmp", kExportBmp}, {"zoomed.emf", kExportMetafile}}) {
    SCOPED_TRACE(name);
    harness.dialogs.saveAnswers.push_back(home.path(name));
    frame().action(id)->trigger();
    const QString direct = home.path(QString("direct ") + name);
    testing::ScriptedDialogs answer;
    answer.saveAnswers.push_back(direct);
    if (id == kExportPng) OnFileExportPng(*zoomedPicture, &view(), answer);
    if (id == kExportBmp) OnFileExportBmp(*zoomedPicture, &view(), answer);
    if (id == kExportMetafile) OnFileExportMetafile(*zoomedPicture, &view(), answer);
    QFile menu(home.path(name)), traced(direct);
    ASSERT_TRUE(menu.open(QIODevice::ReadOnly) && traced.open(QIODevice::ReadOnly));
    EXPECT_TRUE(menu.readAll() == traced.readAll());
  }
  EXPECT_TRUE(harness.dialogs.messages.empty());
}

TEST_F(ZoomTest, TheReadoutFollowsTheZoomWithTheSolutionAtThePoint) {
  wheel(deviceAt(205.0, 505.0), 8 * 120);
  ASSERT_TRUE(zoom().window());
  const QPointF at = deviceAt(202.5, 503.25);
  const WorldPosition world = worldAt(at);
  QMouseEvent move(QEvent::MouseMove, at, view().mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&view(), &move);

  const std::unique_ptr<FlowSolution> solution = prepareSolution(state().problem);
  const HeadAndPsi value = solution->at(static_cast<float>(world.x), static_cast<float>(world.z));
  CursorReadout expected{world.x, world.z, value.head, value.psi, std::nullopt};
  EXPECT_EQ(frame().readoutText().toStdString(), readoutText(expected));
  EXPECT_NEAR(world.x, 202.5, 0.05);
  EXPECT_NEAR(world.z, 503.25, 0.05);
}

TEST_F(ZoomTest, TheZoomStaysWhileTheDomainDoesAndEndsWhenItChanges) {
  frame().action(kZoomIn)->trigger();
  const WorldRect window = *zoom().window();
  zoomedViewImage();
  state().display.showHeadLines.set(false);  // as Display would
  harness.app->document()->updateAllViews();
  EXPECT_EQ(*zoom().window(), window);
  EXPECT_EQ(zoomedViewImage(), directPicture(window));  // drawn anew with the new choice

  state().problem.wellDomainXMax = 2000.0f;
  frame().action(kCalculate)->trigger();
  EXPECT_FALSE(zoom().window());
  EXPECT_EQ(viewImage(), wholePicture());
}

TEST_F(ZoomTest, FillTheFrameIsAnOrdinaryChangeOfTheDisplayScale) {
  state().problem.problemType = 0;
  state().problem.domainLength = 200.0f;
  state().problem.domainDepth = 20.0f;
  frame().action(kCalculate)->trigger();
  const auto strip = plotFrame(state());
  ASSERT_TRUE(strip);
  EXPECT_LT(strip->height(), 100);

  frame().action(kFillFrame)->trigger();
  EXPECT_EQ(state().display.zDisplayScale, *frameFillingScale(200.0, 20.0));
  const auto filled = plotFrame(state());
  ASSERT_TRUE(filled);
  EXPECT_GE(filled->height(), kPlotArea.height() - 2);
  EXPECT_GE(filled->width(), kPlotArea.width() - 2);
  EXPECT_EQ(viewImage(), wholePicture());
  // One undoable change, which marks the document.
  EXPECT_TRUE(harness.app->document()->isModified());
  EXPECT_EQ(frame().action(kEditUndo)->text(), "&Undo Fill the frame");
  frame().action(kEditUndo)->trigger();
  EXPECT_EQ(state().display.zDisplayScale, 1.0f);
  EXPECT_TRUE(harness.dialogs.messages.empty());
}

}  // namespace
}  // namespace quorlan
