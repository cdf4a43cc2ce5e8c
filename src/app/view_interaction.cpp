/*
 * Routes the view's mouse and key events to a pathline start, the element editor or the well
 * editor, and keeps the cursor and readout in step. A Ctrl+left press is taken first in any mode,
 * then an active element editor, then an active well editor; a press or release that none takes
 * returns false. Editing commands run inside guardCommand, and showPointer() usually follows to
 * show the plan as the command left it. pathlinePress_ links a pathline press to its release, so
 * that the release does not reach an editor.
 */
#include "app/view_interaction.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "app/element_editor.h"
#include "app/picture_target.h"
#include "app/quorlan_doc.h"
#include "app/well_editor.h"
#include "app/zoom_controller.h"
#include "forms/pathline_clicks.h"
#include "forms_qt/command_guard.h"

namespace quorlan {

// This object is a child of the view, which therefore deletes it. The editors get a function
// rather than a transform, so that each call reads the zoom of that moment instead of the one at
// construction.
ViewInteraction::ViewInteraction(QWidget& view, CQuorlanDoc& doc, AppServices& services, ZoomController& zoom)
    : QObject(&view), view_(view), doc_(doc), services_(services), zoom_(zoom) {
  wellEditor_ = new WellEditor(doc_, services_, view_, [this] { return zoom_.transform(); });
  elementEditor_ = new ElementEditor(doc_, services_, view_, [this] { return zoom_.transform(); });
}

void ViewInteraction::setEditingWells(bool on) {
  wellEditor_->setActive(on);
  if (on) {
    view_.setFocus(Qt::OtherFocusReason);  // for Delete
  } else {
    // Drops the cursor that showPointer() set on the view while the mode was on; otherwise it
    // would stay after the mode ends.
    view_.unsetCursor();
  }
}

// Chooses the text by precedence: an active element editor's status, then an active well editor's,
// then the readout of the results at the point. An empty status falls through to the next. The
// position is remembered first, so keyPress() can ask again without a mouse event.
void ViewInteraction::showPointer(QPointF at) {
  lastPointer_ = at;
  try {
    if (elementEditor_->isActive()) {
      view_.setCursor(elementEditor_->cursorAt(at));
      const QString element = elementEditor_->statusAt(at);
      if (!element.isEmpty()) {
        emit readoutChanged(element);
        return;
      }
    }
    if (wellEditor_->isActive()) {
      view_.setCursor(wellEditor_->cursorAt(at));
      const QString well = wellEditor_->statusAt(at);
      if (!well.isEmpty()) {
        emit readoutChanged(well);
        return;
      }
    }
    const ProblemState& state = doc_.state();
    const std::optional<PlotTransform> transform = zoom_.transform();
    // The speed while the analysis is shown, from the flow field at that point.
    const analysis::FlowField* field =
        doc_.analysis().shown(state) ? readoutProbe_.flowField(state) : nullptr;
    const DeviceRect target = pictureTargetOf(view_);
    // Pointer positions are relative to the widget while the readout counts from the picture's
    // corner, so the target's left and top are taken off: with left at 10, a pointer at x 110
    // reads at 100. Without a transform the readout is cleared.
    const auto readout = transform ? readoutAt(state, *transform, readoutProbe_.solution(state), target.width(),
                                               target.height(), at.x() - target.left, at.y() - target.top, field)
                                   : std::nullopt;
    emit readoutChanged(readout ? QString::fromStdString(readoutText(*readout)) : QString());
  } catch (...) {
    // A failure here blanks the readout instead of raising a message, since this runs on every
    // mouse move.
    emit readoutChanged(QString());
  }
}

// Each outcome ends in one status message: no mapping, the refusal for that point, or the text
// addPathline() returns.
void ViewInteraction::startPathline(QPointF at, bool backward) {
  const std::optional<PlotTransform> transform = zoom_.transform();
  const auto mapping = transform ? PictureMapping::of(*transform, pictureTargetOf(view_)) : std::nullopt;
  if (!mapping) {
    emit statusMessage(QStringLiteral("No pathline: the picture has no frame to start one in."));
    return;
  }
  const PathlineClick click = pathlineClickAt(doc_.state(), *mapping, {at.x(), at.y()}, backward);
  if (!click.start) {
    emit statusMessage(QString::fromStdString(click.refusal));
    return;
  }
  emit statusMessage(doc_.analysisCommands().addPathline(*click.start));
}

// Returns true when the press was used. The position is copied out of the event before the command
// runs, and the same point then refreshes the cursor and readout.
bool ViewInteraction::press(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && event->modifiers().testFlag(Qt::ControlModifier)) {
    const QPointF at = event->position();
    const bool backward = event->modifiers().testFlag(Qt::ShiftModifier);
    // Set before the pathline is tried, so the release is swallowed even when no pathline could be
    // started.
    pathlinePress_ = true;
    guardCommand(services_.dialogs, view_.window(), [&] { startPathline(at, backward); });
    showPointer(at);
    return true;
  }
  // A pathline press whose release never arrived must not swallow the release of this later press.
  pathlinePress_ = false;
  if (elementEditor_->isActive() && event->button() == Qt::LeftButton) {
    const QPointF at = event->position();
    // Takes the focus before the editor acts, so keys typed after the click come to this view.
    view_.setFocus(Qt::MouseFocusReason);  // for Return, Escape and Delete
    guardCommand(services_.dialogs, view_.window(), [&] { elementEditor_->press(at); });
    showPointer(at);
    return true;
  }
  if (wellEditor_->isActive() && event->button() == Qt::LeftButton) {
    const QPointF at = event->position();
    guardCommand(services_.dialogs, view_.window(), [&] { wellEditor_->press(at); });
    showPointer(at);
    return true;
  }
  return false;
}

bool ViewInteraction::release(QMouseEvent* event) {
  // Consumes the flag with the release, so the editors see neither half of a Ctrl+click.
  if (pathlinePress_ && event->button() == Qt::LeftButton) {
    pathlinePress_ = false;
    return true;
  }
  if (elementEditor_->isActive() && event->button() == Qt::LeftButton) {
    const QPointF at = event->position();
    guardCommand(services_.dialogs, view_.window(), [&] { elementEditor_->release(at); });
    showPointer(at);
    return true;
  }
  if (wellEditor_->isActive() && event->button() == Qt::LeftButton) {
    const QPointF at = event->position();
    guardCommand(services_.dialogs, view_.window(), [&] { wellEditor_->release(at); });
    showPointer(at);
    return true;
  }
  return false;
}

void ViewInteraction::doubleClick(QMouseEvent* event) {
  if (elementEditor_->isActive() && event->button() == Qt::LeftButton) {
    const QPointF at = event->position();
    guardCommand(services_.dialogs, view_.window(), [&] { elementEditor_->doubleClick(at); });
    showPointer(at);
    return;
  }
  if (wellEditor_->isActive() && event->button() == Qt::LeftButton) {
    const QPointF at = event->position();
    guardCommand(services_.dialogs, view_.window(), [&] { wellEditor_->doubleClick(at); });
    showPointer(at);
  }
}

bool ViewInteraction::keyPress(QKeyEvent* event) {
  bool used = false;
  guardCommand(services_.dialogs, view_.window(), [&] {
    // The element editor is asked first, and a key it uses is not offered to the well editor. That
    // way one Delete cannot remove both an element and a well.
    used = elementEditor_->keyPress(event->key()) || wellEditor_->keyPress(event->key());
  });
  // A deleted well is not left in the status bar: it shows what is under the pointer now.
  if (used) showPointer(lastPointer_);
  return used;
}

void ViewInteraction::move(QMouseEvent* event) {
  const QPointF at = event->position();
  // An editor that still holds an element gets the move even when no longer active, with the
  // button's state, so it can tell a drag from plain hovering.
  if (elementEditor_->isActive() || elementEditor_->holdsElement()) {
    const bool down = (event->buttons() & Qt::LeftButton) != 0;
    guardCommand(services_.dialogs, view_.window(), [&] { elementEditor_->move(at, down); });
  }
  if (wellEditor_->isActive() && (event->buttons() & Qt::LeftButton)) {
    guardCommand(services_.dialogs, view_.window(), [&] { wellEditor_->move(at); });
  } else if (wellEditor_->holdsWell()) {
    // The button went up where this view did not see it: the drag ends here.
    guardCommand(services_.dialogs, view_.window(), [&] { wellEditor_->endDrag(); });
  }
  showPointer(at);
}

// Clears the text only; lastPointer_ keeps the last point inside the view.
void ViewInteraction::leave() {
  emit readoutChanged(QString());
}

void ViewInteraction::OnViewZoomToFit() {
  // The zoom commands go through the same guard as the edits, with the view's window as the
  // parent.
  guardCommand(services_.dialogs, view_.window(), [this] { zoom_.zoomToFit(); });
}
void ViewInteraction::OnViewZoomIn() {
  guardCommand(services_.dialogs, view_.window(), [this] { zoom_.zoomIn(); });
}
void ViewInteraction::OnViewZoomOut() {
  guardCommand(services_.dialogs, view_.window(), [this] { zoom_.zoomOut(); });
}

}  // namespace quorlan
