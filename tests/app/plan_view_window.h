// A started window with synthetic pointer and key events on its plan view, for
// the tests of the well editor and the element tools: where a plan point shows,
// clicks, double-clicks, drags that let the live frames in, keys.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "app/command_ids.h"
#include "app/element_editor.h"
#include "app/main_frame.h"
#include "app/quorlan_doc.h"
#include "app/quorlan_view.h"
#include "app/view_interaction.h"
#include "app/well_editor.h"
#include "app/zoom_controller.h"
#include "app_test_support.h"

namespace quorlan::testing {

class PlanViewWindow {
 public:
  explicit PlanViewWindow(const TemporaryHome& home) : harness(home) { harness.startShown(); }
  CMainFrame& frame() { return harness.frame(); }
  CQuorlanView& view() { return harness.view(); }
  CQuorlanDoc& doc() { return harness.doc(); }
  ProblemState& state() { return harness.state(); }
  void trigger(int id) { frame().action(id)->trigger(); }
  QString undoText() { return frame().action(command::kEditUndo)->text(); }

  // Where a plan point shows in the view, zoomed or not.
  QPointF at(double x, double y) {
    const auto mapping = PictureMapping::of(*view().zoom().transform(), view().width(), view().height());
    const PixelPoint pixel = mapping->toPixels({x, y});
    return {pixel.x, pixel.y};
  }
  void mouse(QEvent::Type type, QPointF pos, Qt::MouseButtons held) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, view().mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(&view(), &event);
  }
  void press(QPointF pos) { mouse(QEvent::MouseButtonPress, pos, Qt::LeftButton); }
  void moveHeld(QPointF pos) { mouse(QEvent::MouseMove, pos, Qt::LeftButton); }
  void hover(QPointF pos) { mouse(QEvent::MouseMove, pos, Qt::NoButton); }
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
  // Until neither editor makes or waits to make a live frame.
  void waitForFrames() {
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          return !view().wellEditor().framesPending() && !view().interaction().elementEditor().framesPending();
        },
        5000));
    QCoreApplication::processEvents();
  }
  // Drags from `from` to `to` in `steps` moves, letting the live frames in.
  void drag(QPointF from, QPointF to, int steps = 4) {
    press(from);
    for (int k = 1; k <= steps; ++k) {
      moveHeld(from + (to - from) * k / steps);
      waitForFrames();
    }
    release(to);
  }

  AppHarness harness;
};

}  // namespace quorlan::testing
