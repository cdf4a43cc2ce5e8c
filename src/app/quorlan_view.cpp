/*
 * Paints the flow net by replaying recorded pictures, and passes mouse and key events to the
 * interaction object. The whole net comes from the shared picture cache, a zoomed window from
 * windowEvaluator_. Where a trace runs in the background, shownPicture_, the last picture painted,
 * stays up until a signal brings the next paint. Output first calls on pictureReadyForOutput() to
 * wait for a long trace, and OnDraw() then draws for screen and page alike. Changes of state, zoom
 * or palette discard what no longer fits, with traceRequested_ telling a wanted trace from an
 * outdated one.
 */
#include "app/quorlan_view.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QProgressDialog>

#include "app/element_editor.h"
#include "app/picture_cache.h"
#include "app/picture_target.h"
#include "app/quorlan_doc.h"
#include "app/well_editor.h"
#include "app/zoom_controller.h"
#include "forms_qt/dialog_provider.h"
#include "plot_qt/qpainter_surface.h"

namespace quorlan {
namespace {

Color toColor(const QColor& color) {
  return {static_cast<uint8_t>(color.red()), static_cast<uint8_t>(color.green()),
          static_cast<uint8_t>(color.blue())};
}

}  // namespace

CQuorlanView::CQuorlanView(CQuorlanDoc& doc, PictureCache& picture, AppServices& services, QWidget* parent)
    : QWidget(parent), doc_(doc), picture_(picture), services_(services), output_(*this, doc, picture, services) {
  setObjectName(QStringLiteral("CQuorlanView"));
  setMouseTracking(true);
  // Qt no longer clears the widget before a paint, so the painting code has to cover the
  // background itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setWhatsThis(QStringLiteral("The flow net: equipotentials in blue, streamlines in red."));
  picture_.setColors(systemColors(palette()));
  connect(&doc_, &CQuorlanDoc::changed, this, &CQuorlanView::stateChanged);
  connect(&tracer_, &PictureTracer::traced, this, &CQuorlanView::pictureTraced);
  zoom_ = new ZoomController(*this, doc_.state());
  connect(zoom_, &ZoomController::windowChanged, this, &CQuorlanView::zoomChanged);
  // ready only asks for a repaint; paintPicture() then fetches the result from the evaluator.
  connect(&windowEvaluator_, &WindowEvaluator::ready, this, qOverload<>(&QWidget::update));
  interaction_ = new ViewInteraction(*this, doc_, services_, *zoom_);
  connect(&wellEditor(), &WellEditor::markersChanged, this, [this] { update(); });
  connect(&interaction_->elementEditor(), &ElementEditor::overlayChanged, this, [this] { update(); });
  connect(interaction_, &ViewInteraction::readoutChanged, this, &CQuorlanView::readoutChanged);
  connect(interaction_, &ViewInteraction::statusMessage, this, &CQuorlanView::statusMessage);
}

CQuorlanView::~CQuorlanView() = default;

PictureColors CQuorlanView::systemColors(const QPalette& palette) {
  return {toColor(palette.color(QPalette::Active, QPalette::Text)),
          toColor(palette.color(QPalette::Active, QPalette::Base))};
}

// Traces in place if no picture is held, which can take long for a large net; paintPicture()
// therefore avoids calling it in that case.
void CQuorlanView::OnDraw(QPainter& painter, const QRect& target, bool printing) {
  const Color background = picture_.colors().background;
  painter.fillRect(target, QColor(background.red, background.green, background.blue));
  QPainterSurface surface(painter, target, printing, screenRendering(printing));
  if (zoom_->window()) {
    if (const auto zoomed = zoomedPicture(picture_.colors())) zoomed->replay(surface);
    return;
  }
  picture_.picture(doc_.state()).replay(surface);
}

QPainterSurface::Rendering CQuorlanView::screenRendering(bool printing) const {
  // Smoothing is for the screen; a page is printed exact.
  return doc_.state().display.annotations.smoothRendering && !printing ? QPainterSurface::Rendering::smooth
                                                                       : QPainterSurface::Rendering::exact;
}

void CQuorlanView::stateChanged() {
  // A trace still under way belongs to the old state. With the flag cleared, pictureTraced() drops
  // its result and the next paint can start a new one.
  traceRequested_ = false;
  interaction_->stateChanged();
  // Comes before the zoom controller hears of the change: if that announces a window,
  // zoomChanged() requests a new picture, which a later invalidation would discard.
  windowEvaluator_.invalidate();
  zoom_->stateChanged();
  update();
}

void CQuorlanView::zoomChanged() {
  if (const std::optional<WorldRect>& window = zoom_->window()) {
    // The last frame stays up until the new window's picture is ready.
    windowEvaluator_.request(doc_.state(), *window, picture_.colors(), picture_.overlay());
    return;
  }
  windowEvaluator_.invalidate();
  update();
}

// Call only while a window is set, because the optional is dereferenced unchecked. The evaluator's
// picture is reused only for the view's own colours, and only a trace in those colours is
// installed there, so a picture made in others never reaches the screen.
std::shared_ptr<const RecordedPicture> CQuorlanView::zoomedPicture(const PictureColors& colors) {
  const WorldRect window = *zoom_->window();
  const PictureColors& own = picture_.colors();
  const bool ownColors = colors.text == own.text && colors.background == own.background;
  if (ownColors && windowEvaluator_.picture()) return windowEvaluator_.picture();
  std::shared_ptr<const RecordedPicture> traced =
      WindowEvaluator::trace(doc_.state(), window, colors, nullptr, picture_.overlay().get());
  if (ownColors) windowEvaluator_.install(window, traced);
  return traced;
}

void CQuorlanView::pictureTraced(std::shared_ptr<const RecordedPicture> picture) {
  if (!traceRequested_) return;  // the state changed again; a newer trace follows
  traceRequested_ = false;
  if (picture) picture_.install(std::move(picture));  // else the next paint tries again
  update();
}

// True means that OnDraw() may go ahead: a picture is held, the net is small enough to trace in
// place, or the wait has ended. False means that the dialog was not accepted, as after Cancel.
bool CQuorlanView::pictureReadyForOutput() {
  const ProblemState& state = doc_.state();
  // The cast precedes the multiplication so that the product has 64 bits: 50000 by 50000 nodes
  // make 2,500,000,000, beyond a 32-bit int.
  const int64_t nodes = static_cast<int64_t>(state.result.resultNx) * state.result.resultNz;
  const std::optional<WorldRect>& zoomed = zoom_->window();
  if (zoomed) {
    if (windowEvaluator_.picture() || nodes <= backgroundTraceNodes_) return true;
    windowEvaluator_.request(state, *zoomed, picture_.colors(), picture_.overlay());
  } else {
    if (picture_.holdsPicture() || nodes <= backgroundTraceNodes_) return true;
    // A trace already running for the current state is waited for, not restarted.
    if (!traceRequested_ || !tracer_.busy()) {
      tracer_.start(state, picture_.colors(), picture_.overlay());
      traceRequested_ = true;
    }
  }
  // A range of 0 to 0 shows a busy bar, as the length of the trace is not known.
  QProgressDialog progress(QStringLiteral("Drawing the flow net..."), QStringLiteral("Cancel"), 0, 0,
                           window());
  progress.setWindowTitle(QStringLiteral("QUORLAN"));
  progress.setWindowModality(Qt::WindowModal);
  progress.setAutoClose(false);
  progress.setAutoReset(false);
  progress.setMinimumDuration(0);
  const auto done = [&progress] { progress.done(QDialog::Accepted); };
  // The dialog is the context object, so these connections end with it and the captured reference
  // is not used afterwards. pictureTraced() was connected in the constructor and runs first, so a
  // wanted picture is installed before the dialog closes.
  connect(&tracer_, &PictureTracer::traced, &progress, done);
  connect(&windowEvaluator_, &WindowEvaluator::ready, &progress, done);
  connect(&windowEvaluator_, &WindowEvaluator::failed, &progress, done);
  // Accepted: traced, or the trace failed and the page traces in place.
  return services_.dialogs.exec(progress) == QDialog::Accepted;
}

void CQuorlanView::paintPicture(QPainter& painter) {
  const ProblemState& state = doc_.state();
  if (const std::optional<WorldRect>& zoomed = zoom_->window()) {
    if (const auto traced = windowEvaluator_.picture()) {
      shownPicture_ = traced;
    } else {
      // Requested at each paint while no picture is ready, unlike the whole-net trace below, which
      // traceRequested_ holds to a single start.
      windowEvaluator_.request(state, *zoomed, picture_.colors(), picture_.overlay());
    }
    paintShownPicture(painter);
    return;
  }
  const int64_t nodes = static_cast<int64_t>(state.result.resultNx) * state.result.resultNz;
  // Only a net above the limit goes to the background; one of exactly backgroundTraceNodes_ nodes
  // is still traced in place by OnDraw().
  if (!picture_.holdsPicture() && nodes > backgroundTraceNodes_) {
    // Without this test each repaint during a trace would start it again.
    if (!traceRequested_) {
      tracer_.start(state, picture_.colors(), picture_.overlay());
      traceRequested_ = true;
    }
    paintShownPicture(painter);
    return;
  }
  // OnDraw() fills only its target, which may then be smaller than the widget, so the margins are
  // filled here.
  if (trueProportions(*this)) {
    const Color background = picture_.colors().background;
    painter.fillRect(rect(), QColor(background.red, background.green, background.blue));
  }
  OnDraw(painter, pictureRectOf(*this), false);
  // Kept so that it can stand in after the cache is invalidated, while a successor is traced.
  shownPicture_ = picture_.heldPicture();
}

void CQuorlanView::paintShownPicture(QPainter& painter) {
  const Color background = picture_.colors().background;
  painter.fillRect(rect(), QColor(background.red, background.green, background.blue));
  // Before a first picture exists, only the background appears.
  if (shownPicture_) {
    QPainterSurface surface(painter, pictureRectOf(*this), false, screenRendering(false));
    shownPicture_->replay(surface);
  }
}

void CQuorlanView::paintWellMarkers(QPainter& painter) {
  // A plain marker over the picture, so that the wells can be grabbed: a ring,
  // filled for the selected well.
  constexpr double kRadius = 4.0;
  const Color text = picture_.colors().text;
  const Color background = picture_.colors().background;
  const QColor ring(text.red, text.green, text.blue);
  painter.setRenderHint(QPainter::Antialiasing, true);
  for (const WellEditor::Marker& marker : wellEditor().markers()) {
    painter.setPen(QPen(ring, 1.5));
    painter.setBrush(marker.selected ? ring : QColor(background.red, background.green, background.blue));
    painter.drawEllipse(QPointF(marker.at.x, marker.at.y), kRadius, kRadius);
  }
}

void CQuorlanView::paintElementEditing(QPainter& painter) {
  // The element being drawn as a line through its vertices on to the pointer, and
  // the selected element's vertices as small squares, the picked one filled.
  const ElementEditor::Overlay shown = interaction_->elementEditor().overlay();
  const Color text = picture_.colors().text;
  const Color background = picture_.colors().background;
  const QColor ink(text.red, text.green, text.blue);
  const QColor paper(background.red, background.green, background.blue);
  painter.setRenderHint(QPainter::Antialiasing, true);
  if (!shown.drawing.empty()) {
    QPolygonF line;
    for (const PixelPoint& p : shown.drawing) line << QPointF(p.x, p.y);
    painter.setPen(QPen(ink, 1.0, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    // A polygon takes at least three points; with two, even a closed element is drawn as a plain
    // line.
    if (shown.closed && line.size() > 2) {
      painter.drawPolygon(line);
    } else {
      painter.drawPolyline(line);
    }
    painter.setPen(QPen(ink, 1.0));
    painter.setBrush(paper);
    // Leaves out the last point, which is the pointer and not a placed vertex: a line of 4 points
    // gets squares at 0, 1 and 2. Subtracting (3, 3) centres each 6 by 6 square on its vertex.
    for (qsizetype i = 0; i + 1 < line.size(); ++i) painter.drawRect(QRectF(line[i] - QPointF(3, 3), QSizeF(6, 6)));
  }
  constexpr double kHalf = 4.0;
  for (const PixelPoint& p : shown.selectedVertices) {
    // Matched by exact coordinates, so selectedVertex has to carry the very values found in the
    // list, and two vertices at one position both show as picked.
    const bool picked = shown.selectedVertex && shown.selectedVertex->x == p.x && shown.selectedVertex->y == p.y;
    painter.setPen(QPen(ink, 1.5));
    painter.setBrush(picked ? ink : paper);
    painter.drawRect(QRectF(p.x - kHalf, p.y - kHalf, 2 * kHalf, 2 * kHalf));
  }
}

// The markers and editing lines are painted last, on top of the picture, and only while their
// editor is active. Exceptions are caught here because Qt does not support throwing them out of an
// event handler.
void CQuorlanView::paintEvent(QPaintEvent*) {
  try {
    QPainter painter(this);
    paintPicture(painter);
    if (wellEditor().isActive()) paintWellMarkers(painter);
    if (interaction_->elementEditor().isActive()) paintElementEditing(painter);
  } catch (...) {
    // A paint that cannot be completed (out of memory) leaves the window as it is.
  }
}

void CQuorlanView::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) {
    picture_.setColors(systemColors(palette()));
    // A trace under way uses the old colours, so its result is refused and the next paint asks for
    // another.
    traceRequested_ = false;
    windowEvaluator_.invalidate();
    update();
  }
  QWidget::changeEvent(event);
}

void CQuorlanView::mousePressEvent(QMouseEvent* event) {
  // A press the interaction does not take goes to the base class; releases and keys are treated
  // likewise, whereas moves and leaving always reach both.
  if (!interaction_->press(event)) QWidget::mousePressEvent(event);
}

void CQuorlanView::mouseReleaseEvent(QMouseEvent* event) {
  if (!interaction_->release(event)) QWidget::mouseReleaseEvent(event);
}

void CQuorlanView::mouseDoubleClickEvent(QMouseEvent* event) {
  // Not the base class's, which would count the second click as another press.
  interaction_->doubleClick(event);
}

void CQuorlanView::keyPressEvent(QKeyEvent* event) {
  if (!interaction_->keyPress(event)) QWidget::keyPressEvent(event);
}

void CQuorlanView::mouseMoveEvent(QMouseEvent* event) {
  interaction_->move(event);
  QWidget::mouseMoveEvent(event);
}

void CQuorlanView::leaveEvent(QEvent* event) {
  interaction_->leave();
  QWidget::leaveEvent(event);
}

}  // namespace quorlan
