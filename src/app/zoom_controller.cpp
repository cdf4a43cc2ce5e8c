/*
 * Turns wheel, key and mouse events of the view into a zoom window inside the state's domain. An
 * event filter sees the events first and consumes those that zoom or start and end a drag. Each
 * new window passes through showWindow(), which stores it and signals only a real change; no
 * stored window means the whole domain is shown. Device points become world points through the
 * mapping of the picture as shown, so the zoom and the drawing must use the same transform.
 */
#include "app/zoom_controller.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QRubberBand>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "app/picture_target.h"
#include "plot/device_mapping.h"
#include "plot/section_stretch.h"
#include "plot/zoom_window.h"

namespace quorlan {

namespace {

// A rectangle drawn smaller than this many pixels either way is taken for a click.
constexpr int kSmallestRectanglePixels = 4;
constexpr double kWheelStepEighths = 120.0;

}  // namespace

// The view becomes the QObject parent and so deletes the controller with itself.
ZoomController::ZoomController(QWidget& view, const ProblemState& state)
    : QObject(&view), view_(view), state_(state) {
  view.setFocusPolicy(Qt::StrongFocus);  // so that Space held over the view reaches it
  view.installEventFilter(this);
}

WorldRect ZoomController::domain() const {
  return extentOf(state_.result);
}

// Zooming needs a domain that zoomableDomain() accepts and that can be mapped whole at the display
// scale. The entry points that make a window, and the start of a drag, ask this first.
bool ZoomController::zoomable() const {
  // A transformed section is drawn whole: the zoom's windows are the true section's.
  if (sectionStretch(state_.problem)) return false;
  const WorldRect whole = domain();
  return zoomableDomain(whole) && plotTransform(whole, whole, displayScale(state_)).has_value();
}

std::optional<PlotTransform> ZoomController::transform() const {
  if (const std::optional<SectionStretch> stretch = sectionStretch(state_.problem)) {
    // As drawFlowNet maps the stretched picture; worldAt() maps back.
    WorldRect drawn = domain();
    drawn.zMin = static_cast<float>(stretch->drawnAt(drawn.zMin));
    drawn.zMax = static_cast<float>(stretch->drawnAt(drawn.zMax));
    return plotTransform(drawn, drawn, displayScale(state_));
  }
  return plotTransform(domain(), shown(), displayScale(state_));
}

// Goes from device to world through the shown mapping, then undoes the vertical stretch, so
// callers get true heights. Empty when the picture has no mapping.
std::optional<WorldPosition> ZoomController::worldAt(QPointF at) const {
  const std::optional<PlotTransform> shownTransform = transform();
  if (!shownTransform) return std::nullopt;
  const std::optional<DeviceMapping> mapping = DeviceMapping::of(*shownTransform, pictureTargetOf(view_));
  if (!mapping) return std::nullopt;
  WorldPosition world = mapping->worldAt({at.x(), at.y()});
  if (const std::optional<SectionStretch> stretch = sectionStretch(state_.problem))
    world.z = stretch->heightAt(world.z);
  return world;
}

// A window that covers the whole domain is stored as none, so zooming out all the way ends the
// zoom just as zoomToFit() does. An unchanged window returns before the signal, which spares a
// repaint.
void ZoomController::showWindow(const WorldRect& window) {
  const WorldRect whole = domain();
  const std::optional<WorldRect> next =
      showsWholeDomain(whole, window) ? std::nullopt : std::optional<WorldRect>(window);
  if (next == window_) return;
  window_ = next;
  zoomedDomain_ = whole;
  emit windowChanged();
}

void ZoomController::setWindow(const WorldRect& visible) {
  if (!zoomable()) return;
  if (const std::optional<WorldRect> fitted = windowShowing(domain(), visible)) showWindow(*fitted);
}

void ZoomController::zoomToFit() {
  if (!window_) return;
  window_.reset();
  emit windowChanged();
}

void ZoomController::zoomIn() {
  if (!zoomable()) return;
  const WorldRect now = shown();
  // Zooms about the middle of the window: with x from 10 to 30 the fixed point is at x = 20.
  showWindow(zoomedWindow(domain(), now, kKeyZoomStep, (now.xMin + now.xMax) / 2, (now.zMin + now.zMax) / 2));
}

void ZoomController::zoomOut() {
  if (!zoomable()) return;
  const WorldRect now = shown();
  showWindow(
      zoomedWindow(domain(), now, 1.0 / kKeyZoomStep, (now.xMin + now.xMax) / 2, (now.zMin + now.zMax) / 2));
}

void ZoomController::zoomAt(QPointF at, double factor) {
  if (!zoomable()) return;
  const std::optional<WorldPosition> point = worldAt(at);
  if (!point) return;
  // A pointer beside the frame zooms about the nearest point of the picture.
  const WorldRect now = shown();
  // Clamping keeps the fixed point inside the window: with x shown from 0 to 100, a pointer at x =
  // 130 zooms about x = 100.
  showWindow(zoomedWindow(domain(), now, factor, std::clamp(point->x, now.xMin, now.xMax),
                          std::clamp(point->z, now.zMin, now.zMax)));
}

void ZoomController::stateChanged() {
  // A recalculation that leaves the domain as it was keeps the zoom. Otherwise the window no
  // longer fits, and a drag measured in the old domain is ended with it.
  if (!window_ || (domain() == zoomedDomain_ && zoomable())) return;
  window_.reset();
  drag_ = Drag::none;
  if (band_ != nullptr) band_->hide();
  updateCursor();
  emit windowChanged();
}

bool ZoomController::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &view_) return false;
  switch (event->type()) {
    case QEvent::Wheel: {
      const auto* wheel = static_cast<QWheelEvent*>(event);
      const QPoint delta = wheel->angleDelta();
      const int steps = delta.y() != 0 ? delta.y() : delta.x();
      if (steps == 0) return false;
      // The power makes steps multiply: a delta of 240 gives 1.25 squared, about 1.56, and -120
      // gives 0.8. Fine-grained wheels sending smaller deltas add up to the same zoom.
      zoomAt(wheel->position(), std::pow(kWheelZoomStep, steps / kWheelStepEighths));
      return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() != Qt::Key_Space) return false;
      // A held key repeats its press and release events; counting those would switch panning off
      // and on while Space is still down.
      if (!key->isAutoRepeat()) spaceHeld_ = event->type() == QEvent::KeyPress;
      updateCursor();
      return true;
    }
    case QEvent::FocusOut:
      // The release of Space goes to whichever widget has the focus then, so without this the key
      // would seem held for good.
      spaceHeld_ = false;
      updateCursor();
      return false;
    case QEvent::MouseButtonPress:
      return pressed(*static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove:
      moved(*static_cast<QMouseEvent*>(event));
      return false;  // the readout follows the pointer all the same
    case QEvent::MouseButtonRelease:
      return released(*static_cast<QMouseEvent*>(event));
    default:
      return false;
  }
}

bool ZoomController::pressed(QMouseEvent& event) {
  // A second button pressed during a drag starts nothing, so the start point and mode of the
  // running drag stay intact.
  if (drag_ != Drag::none || !zoomable()) return false;
  const bool panButton =
      event.button() == Qt::MiddleButton || (event.button() == Qt::LeftButton && spaceHeld_);
  if (panButton) {
    drag_ = Drag::pan;
    dragStart_ = event.position();
    // The window and transform are frozen at the press. Each move is measured from there, not from
    // the previous move, so rounding doesn't build up and the moving picture doesn't disturb the
    // measurement.
    dragWindow_ = shown();
    dragTransform_ = *transform();
  } else if (event.button() == Qt::LeftButton && (event.modifiers() & Qt::ShiftModifier) &&
             !(event.modifiers() & Qt::ControlModifier)) {  // Ctrl+Shift+click starts a pathline
    drag_ = Drag::rectangle;
    dragStart_ = event.position();
    // The band is made on the first rectangle drag and reused after; the view owns it as its
    // child.
    if (band_ == nullptr) band_ = new QRubberBand(QRubberBand::Rectangle, &view_);
    band_->setGeometry(QRect(dragStart_.toPoint(), QSize()));
    band_->show();
  } else {
    return false;
  }
  updateCursor();
  return true;
}

void ZoomController::moved(QMouseEvent& event) {
  if (drag_ == Drag::pan) {
    // Pointer distances are divided by the scale to get world distances: at 2 logical units per
    // world unit, a move of 10 to the right shifts the window 5 to the left.
    const std::optional<DeviceMapping> mapping = DeviceMapping::of(dragTransform_, pictureTargetOf(view_));
    if (!mapping) return;
    const LogicalPosition from = mapping->logicalAt({dragStart_.x(), dragStart_.y()});
    const LogicalPosition to = mapping->logicalAt({event.position().x(), event.position().y()});
    // The picture follows the pointer: the window moves the other way.
    showWindow(pannedWindow(domain(), dragWindow_, -(to.x - from.x) / dragTransform_.xScale,
                            -(to.y - from.y) / dragTransform_.zScale));
  } else if (drag_ == Drag::rectangle) {
    band_->setGeometry(QRect(dragStart_.toPoint(), event.position().toPoint()).normalized());
  }
}

bool ZoomController::released(QMouseEvent& event) {
  if (drag_ == Drag::none) return false;
  const Drag ended = drag_;
  // The drag is over before the window changes, so the cursor and the listeners of windowChanged()
  // no longer see one.
  drag_ = Drag::none;
  updateCursor();
  if (ended == Drag::rectangle) {
    band_->hide();
    const QRectF drawn = QRectF(dragStart_, event.position()).normalized();
    // Both sides must reach the limit: a rectangle of 50 by 3 pixels leaves the zoom alone, but
    // its release is still consumed.
    if (drawn.width() >= kSmallestRectanglePixels && drawn.height() >= kSmallestRectanglePixels) {
      const std::optional<WorldPosition> a = worldAt(drawn.topLeft());
      const std::optional<WorldPosition> b = worldAt(drawn.bottomRight());
      // The corners are sorted per axis because device y and world z may run in opposite
      // directions.
      if (a && b)
        setWindow({std::min(a->x, b->x), std::max(a->x, b->x), std::min(a->z, b->z), std::max(a->z, b->z)});
    }
  }
  return true;
}

// A running drag outranks Space, so letting go of the key in mid-pan keeps the closed hand until
// the button is released.
void ZoomController::updateCursor() {
  if (drag_ == Drag::pan) {
    view_.setCursor(Qt::ClosedHandCursor);
  } else if (drag_ == Drag::rectangle) {
    view_.setCursor(Qt::CrossCursor);
  } else if (spaceHeld_) {
    view_.setCursor(Qt::OpenHandCursor);
  } else {
    view_.unsetCursor();
  }
}

}  // namespace quorlan
