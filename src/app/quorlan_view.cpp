#include "app/quorlan_view.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QProgressDialog>

#include "app/cursor_readout.h"
#include "app/pdf_printing.h"
#include "app/picture_cache.h"
#include "app/quorlan_doc.h"
#include "app/well_editor.h"
#include "app/zoom_controller.h"
#include "forms/pathline_clicks.h"
#include "forms_qt/command_guard.h"
#include "forms_qt/dialog_provider.h"
#include "output_qt/picture_commands.h"
#include "output_qt/view_picture.h"
#include "plot_qt/printed_page.h"
#include "plot_qt/qpainter_surface.h"

namespace quorlan {
namespace {

Color toColor(const QColor& color) {
  return {static_cast<uint8_t>(color.red()), static_cast<uint8_t>(color.green()),
          static_cast<uint8_t>(color.blue())};
}

}  // namespace

CQuorlanView::CQuorlanView(CQuorlanDoc& doc, PictureCache& picture, AppServices& services, QWidget* parent)
    : QWidget(parent), doc_(doc), picture_(picture), services_(services) {
  setObjectName(QStringLiteral("CQuorlanView"));
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setWhatsThis(QStringLiteral("The flow net: equipotentials in blue, streamlines in red."));
  picture_.setColors(systemColors(palette()));
  connect(&doc_, &CQuorlanDoc::changed, this, &CQuorlanView::stateChanged);
  connect(&tracer_, &PictureTracer::traced, this, &CQuorlanView::pictureTraced);
  zoom_ = new ZoomController(*this, doc_.state());
  connect(zoom_, &ZoomController::windowChanged, this, &CQuorlanView::zoomChanged);
  connect(&windowEvaluator_, &WindowEvaluator::ready, this, qOverload<>(&QWidget::update));
  wellEditor_ = new WellEditor(doc_, services_, *this, [this] { return zoom_->transform(); });
  connect(wellEditor_, &WellEditor::markersChanged, this, [this] { update(); });
}

void CQuorlanView::setEditingWells(bool on) {
  wellEditor_->setActive(on);
  if (on) {
    setFocus(Qt::OtherFocusReason);  // for Delete
  } else {
    unsetCursor();
  }
}

CQuorlanView::~CQuorlanView() = default;

PictureColors CQuorlanView::systemColors(const QPalette& palette) {
  return {toColor(palette.color(QPalette::Active, QPalette::Text)),
          toColor(palette.color(QPalette::Active, QPalette::Base))};
}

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
  traceRequested_ = false;
  readoutProbe_.reset();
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

bool CQuorlanView::pictureReadyForOutput() {
  const ProblemState& state = doc_.state();
  const int64_t nodes = static_cast<int64_t>(state.result.resultNx) * state.result.resultNz;
  const std::optional<WorldRect>& zoomed = zoom_->window();
  if (zoomed) {
    if (windowEvaluator_.picture() || nodes <= backgroundTraceNodes_) return true;
    windowEvaluator_.request(state, *zoomed, picture_.colors(), picture_.overlay());
  } else {
    if (picture_.holdsPicture() || nodes <= backgroundTraceNodes_) return true;
    if (!traceRequested_ || !tracer_.busy()) {
      tracer_.start(state, picture_.colors(), picture_.overlay());
      traceRequested_ = true;
    }
  }
  QProgressDialog progress(QStringLiteral("Drawing the flow net..."), QStringLiteral("Cancel"), 0, 0,
                           window());
  progress.setWindowTitle(QStringLiteral("QUORLAN"));
  progress.setWindowModality(Qt::WindowModal);
  progress.setAutoClose(false);
  progress.setAutoReset(false);
  progress.setMinimumDuration(0);
  const auto done = [&progress] { progress.done(QDialog::Accepted); };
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
      windowEvaluator_.request(state, *zoomed, picture_.colors(), picture_.overlay());
    }
    paintShownPicture(painter);
    return;
  }
  const int64_t nodes = static_cast<int64_t>(state.result.resultNx) * state.result.resultNz;
  if (!picture_.holdsPicture() && nodes > backgroundTraceNodes_) {
    if (!traceRequested_) {
      tracer_.start(state, picture_.colors(), picture_.overlay());
      traceRequested_ = true;
    }
    paintShownPicture(painter);
    return;
  }
  OnDraw(painter, rect(), false);
  shownPicture_ = picture_.heldPicture();
}

void CQuorlanView::paintShownPicture(QPainter& painter) {
  const Color background = picture_.colors().background;
  painter.fillRect(rect(), QColor(background.red, background.green, background.blue));
  if (shownPicture_) {
    QPainterSurface surface(painter, rect(), false, screenRendering(false));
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
  for (const WellEditor::Marker& marker : wellEditor_->markers()) {
    painter.setPen(QPen(ring, 1.5));
    painter.setBrush(marker.selected ? ring : QColor(background.red, background.green, background.blue));
    painter.drawEllipse(QPointF(marker.at.x, marker.at.y), kRadius, kRadius);
  }
}

void CQuorlanView::paintEvent(QPaintEvent*) {
  try {
    QPainter painter(this);
    paintPicture(painter);
    if (wellEditor_->isActive()) paintWellMarkers(painter);
  } catch (...) {
    // A paint that cannot be completed (out of memory) leaves the window as it is.
  }
}

void CQuorlanView::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) {
    picture_.setColors(systemColors(palette()));
    traceRequested_ = false;
    windowEvaluator_.invalidate();
    update();
  }
  QWidget::changeEvent(event);
}

void CQuorlanView::showPointer(QPointF at) {
  try {
    if (wellEditor_->isActive()) {
      setCursor(wellEditor_->cursorAt(at));
      const QString well = wellEditor_->statusAt(at);
      if (!well.isEmpty()) {
        emit readoutChanged(well);
        return;
      }
    }
    const ProblemState& state = doc_.state();
    const std::optional<PlotTransform> transform = zoom_->transform();
    // The speed while the analysis is shown, from the flow field at that point.
    const analysis::FlowField* field =
        doc_.analysis().shown(state) ? readoutProbe_.flowField(state) : nullptr;
    const auto readout = transform ? readoutAt(state, *transform, readoutProbe_.solution(state), width(),
                                               height(), at.x(), at.y(), field)
                                   : std::nullopt;
    emit readoutChanged(readout ? QString::fromStdString(readoutText(*readout)) : QString());
  } catch (...) {
    emit readoutChanged(QString());
  }
}

void CQuorlanView::startPathline(QPointF at, bool backward) {
  const std::optional<PlotTransform> transform = zoom_->transform();
  const auto mapping = transform ? PictureMapping::of(*transform, width(), height()) : std::nullopt;
  if (!mapping) {
    emit statusMessage(QStringLiteral("No pathline: the picture has no frame to start one in."));
    return;
  }
  const PathlineClick click = pathlineClickAt(doc_.state(), *mapping, {at.x(), at.y()}, backward);
  if (!click.start) {
    emit statusMessage(QString::fromStdString(click.refusal));
    return;
  }
  emit statusMessage(doc_.addPathline(*click.start));
}

void CQuorlanView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && event->modifiers().testFlag(Qt::ControlModifier)) {
    const QPointF at = event->position();
    const bool backward = event->modifiers().testFlag(Qt::ShiftModifier);
    pathlinePress_ = true;
    guardCommand(services_.dialogs, window(), [&] { startPathline(at, backward); });
    showPointer(at);
    return;
  }
  pathlinePress_ = false;
  if (wellEditor_->isActive() && event->button() == Qt::LeftButton) {
    const QPointF at = event->position();
    guardCommand(services_.dialogs, window(), [&] { wellEditor_->press(at); });
    showPointer(at);
    return;
  }
  QWidget::mousePressEvent(event);
}

void CQuorlanView::mouseReleaseEvent(QMouseEvent* event) {
  if (pathlinePress_ && event->button() == Qt::LeftButton) {
    pathlinePress_ = false;
    return;
  }
  if (wellEditor_->isActive() && event->button() == Qt::LeftButton) {
    const QPointF at = event->position();
    guardCommand(services_.dialogs, window(), [&] { wellEditor_->release(at); });
    showPointer(at);
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void CQuorlanView::mouseDoubleClickEvent(QMouseEvent* event) {
  // Not the base class's, which would count the second click as another press.
  if (wellEditor_->isActive() && event->button() == Qt::LeftButton) {
    const QPointF at = event->position();
    guardCommand(services_.dialogs, window(), [&] { wellEditor_->doubleClick(at); });
    showPointer(at);
  }
}

void CQuorlanView::keyPressEvent(QKeyEvent* event) {
  bool used = false;
  guardCommand(services_.dialogs, window(), [&] { used = wellEditor_->keyPress(event->key()); });
  if (!used) QWidget::keyPressEvent(event);
}

void CQuorlanView::mouseMoveEvent(QMouseEvent* event) {
  const QPointF at = event->position();
  if (wellEditor_->isActive() && (event->buttons() & Qt::LeftButton)) {
    guardCommand(services_.dialogs, window(), [&] { wellEditor_->move(at); });
  } else if (wellEditor_->holdsWell()) {
    // The button went up where this view did not see it: the drag ends here.
    guardCommand(services_.dialogs, window(), [&] { wellEditor_->endDrag(); });
  }
  showPointer(at);
  QWidget::mouseMoveEvent(event);
}

void CQuorlanView::leaveEvent(QEvent* event) {
  emit readoutChanged(QString());
  QWidget::leaveEvent(event);
}

QPrinter& CQuorlanView::printerSettings() {
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

bool CQuorlanView::ensurePrinter() {
  QPrinter& printer = printerSettings();
  if (printerChosen_) return true;
  QString name = services_.printers.defaultPrinterName();
  const QStringList names = services_.printers.printerNames();
  if (name.isEmpty() && !names.isEmpty()) name = names.constFirst();
  if (name.isEmpty() || !services_.printers.selectPrinter(printer, name)) return false;
  printerChosen_ = true;
  return true;
}

void CQuorlanView::OnPrepareDC(QPrinter& printer) {
  preparePrintedPage(printer);
}

bool CQuorlanView::printPage(QPrinter& printer) {
  return printPicturePage(printer, picture_.picture(doc_.state()), picture_.colors());
}

CQuorlanView::DirectPrint CQuorlanView::printWithoutDialog(const QString& printerName) {
  QPrinter& printer = printerSettings();
  const QString name = printerName.isEmpty() ? services_.printers.defaultPrinterName() : printerName;
  if (name.isEmpty()) return DirectPrint::noDefaultPrinter;
  if (!services_.printers.selectPrinter(printer, name)) {
    return printerName.isEmpty() ? DirectPrint::noDefaultPrinter : DirectPrint::printerNotFound;
  }
  printerChosen_ = true;
  return printPage(printer) ? DirectPrint::printed : DirectPrint::failed;
}

void CQuorlanView::printToPdf() {
  const QString path = services_.dialogs.getSaveFileName(window(), printToPdfRequest(doc_.title()));
  if (path.isEmpty()) return;
  if (!pictureReadyForOutput()) return;
  const auto problem =
      printToPdfFile(printerSettings(), path, [this](QPrinter& printer) { return printPage(printer); });
  if (problem) services_.dialogs.message(window(), QMessageBox::Warning, *problem);
}

void CQuorlanView::OnFilePrint() {
  guardCommand(services_.dialogs, window(), [this] {
    if (!ensurePrinter()) {
      printToPdf();  // no printer: the page goes into a PDF file
      return;
    }
    QPrinter& printer = printerSettings();
    OnPrepareDC(printer);
    if (!services_.printers.runPrintDialog(printer, window())) return;
    if (!pictureReadyForOutput()) return;
    if (!printPage(printer)) {
      services_.dialogs.message(
          window(), QMessageBox::Warning,
          QStringLiteral("The picture could not be printed on %1.").arg(printer.printerName()));
    }
  });
}

void CQuorlanView::OnFilePrintPreview() {
  guardCommand(services_.dialogs, window(), [this] {
    if (!pictureReadyForOutput()) return;
    ensurePrinter();
    QPrinter& printer = printerSettings();
    OnPrepareDC(printer);
    const int shown = services_.printers.runPreview(printer, window(), previewPages_,
                                                    [this](QPrinter* target) { printPage(*target); });
    if (shown != previewPages_ && !(previewPages_ == 0 && shown == 1)) {
      previewPages_ = shown;
      emit previewPagesChanged(shown);
    }
  });
}

void CQuorlanView::OnFilePrintSetup() {
  guardCommand(services_.dialogs, window(), [this] {
    QPrinter& printer = printerSettings();
    // Without a printer, the page to set up is that of the PDF file Print writes.
    if (!ensurePrinter()) printer.setOutputFormat(QPrinter::PdfFormat);
    OnPrepareDC(printer);
    services_.printers.runPageSetupDialog(printer, window());
  });
}

void CQuorlanView::picture(const StateCommand& fromState, const PictureCommand& fromPicture) {
  guardCommand(services_.dialogs, window(), [&] {
    if (!pictureReadyForOutput()) return;  // cancelled: nothing is written or copied
    const ProblemState& state = doc_.state();
    const PictureColors exportColors = pictureColors(this);
    if (zoom_->window()) {  // what is shown: the zoomed window
      if (const auto zoomed = zoomedPicture(exportColors)) fromPicture(*zoomed, this, services_.dialogs);
      return;
    }
    if (!(exportColors.text == picture_.colors().text &&
          exportColors.background == picture_.colors().background)) {
      // The palette's current colours are not those the window's picture was
      // traced in: trace the export in its own, with the analysis shown.
      if (const std::shared_ptr<const FlowNetOverlay>& overlay = picture_.overlay()) {
        fromPicture(*PictureCache::trace(state, exportColors, overlay.get()), this, services_.dialogs);
        return;
      }
      fromState(state, this, services_.dialogs);
      return;
    }
    picture_.picture(state);  // traced in place when small or when the worker failed
    // Held here, so that a change while a dialog is open cannot take it away.
    const std::shared_ptr<const RecordedPicture> traced = picture_.heldPicture();
    fromPicture(*traced, this, services_.dialogs);
  });
}

void CQuorlanView::OnFileExportBmp() {
  picture(&quorlan::OnFileExportBmp, &quorlan::OnFileExportBmp);
}
void CQuorlanView::OnFileExportMetafile() {
  picture(&quorlan::OnFileExportMetafile, &quorlan::OnFileExportMetafile);
}
void CQuorlanView::OnFileExportSvg() {
  const QString title = doc_.title();
  picture([title](const ProblemState& state, QWidget* view,
                  DialogProvider& dialogs) { quorlan::OnFileExportSvg(state, view, dialogs, title); },
          [title](const RecordedPicture& traced, QWidget* view, DialogProvider& dialogs) {
            quorlan::OnFileExportSvg(traced, view, dialogs, title);
          });
}
void CQuorlanView::OnFileExportPdf() {
  const QString title = doc_.title();
  picture([title](const ProblemState& state, QWidget* view,
                  DialogProvider& dialogs) { quorlan::OnFileExportPdf(state, view, dialogs, title); },
          [title](const RecordedPicture& traced, QWidget* view, DialogProvider& dialogs) {
            quorlan::OnFileExportPdf(traced, view, dialogs, title);
          });
}
void CQuorlanView::OnFileExportPng() {
  // A smooth window exports a smooth PNG.
  if (doc_.state().display.annotations.smoothRendering) {
    picture(&quorlan::OnFileExportSmoothPng, &quorlan::OnFileExportSmoothPng);
    return;
  }
  picture(&quorlan::OnFileExportPng, &quorlan::OnFileExportPng);
}
void CQuorlanView::OnEditCopyBmp() {
  picture(&quorlan::OnEditCopyBmp, &quorlan::OnEditCopyBmp);
}
void CQuorlanView::OnEditCopyMetafile() {
  picture(&quorlan::OnEditCopyMetafile, &quorlan::OnEditCopyMetafile);
}

void CQuorlanView::OnViewZoomToFit() {
  guardCommand(services_.dialogs, window(), [this] { zoom_->zoomToFit(); });
}
void CQuorlanView::OnViewZoomIn() {
  guardCommand(services_.dialogs, window(), [this] { zoom_->zoomIn(); });
}
void CQuorlanView::OnViewZoomOut() {
  guardCommand(services_.dialogs, window(), [this] { zoom_->zoomOut(); });
}

}  // namespace quorlan
