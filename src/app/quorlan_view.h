// The flow-net view: the only content of the main window. It paints the picture
// of the problem state stretched over its client area (no scrolling), repaints on
// the document's changed(), prints it on a landscape page, and carries the
// picture export and clipboard commands. Ctrl+click starts a pathline forward
// from the point under the pointer, Ctrl+Shift+click one backward, in any mode.
#pragma once

#include <QPrinter>
#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/app_seams.h"
#include "app/cursor_readout.h"
#include "app/picture_tracer.h"
#include "app/window_evaluator.h"
#include "plot/flow_net_drawing.h"
#include "plot_qt/qpainter_surface.h"

class QPainter;

namespace quorlan {

class CQuorlanDoc;
class PictureCache;
class WellEditor;
class ZoomController;

class CQuorlanView : public QWidget {
  Q_OBJECT

 public:
  CQuorlanView(CQuorlanDoc& doc, PictureCache& picture, AppServices& services, QWidget* parent = nullptr);
  ~CQuorlanView() override;

  // The system's window-text and window colours of `palette`.
  static PictureColors systemColors(const QPalette& palette);

  // Draws the whole picture over `target` (device units of the painter).
  void OnDraw(QPainter& painter, const QRect& target, bool printing);
  // Before a page: landscape, every other choice of the printer kept.
  void OnPrepareDC(QPrinter& printer);

  // The printer of the print jobs, on the default printer until the user picks
  // another; kept between jobs and shared with Print Setup.
  QPrinter& printerSettings();
  // Points the printer at the default one (or the first) unless the user chose one.
  // false when the system has no printer at all.
  bool ensurePrinter();
  // Prints one landscape page; false when the page cannot be started.
  bool printPage(QPrinter& printer);

  enum class DirectPrint { printed, noDefaultPrinter, printerNotFound, failed };
  // Prints without a dialog on `printerName`, or on the default printer when empty.
  DirectPrint printWithoutDialog(const QString& printerName);

  // Pictures of more grid nodes than this are traced on a worker thread for the
  // window; the window shows the previous picture meanwhile.
  void setBackgroundTraceNodes(int64_t nodes) { backgroundTraceNodes_ = nodes; }
  bool tracingInBackground() const { return tracer_.busy(); }
  // Before a print or preview: a large picture not traced yet is traced behind a
  // window-modal progress dialog. false when the user cancelled.
  bool pictureReadyForOutput();

  int previewPages() const { return previewPages_; }
  void setPreviewPages(int pages) { previewPages_ = pages; }

  // Edit-wells mode: the mouse edits the wells, drawn as markers over the picture.
  WellEditor& wellEditor() const { return *wellEditor_; }
  void setEditingWells(bool on);
  // The zoom of the picture (view state: never saved, undone or marked as a change)
  // and the background work that draws a zoomed window.
  ZoomController& zoom() { return *zoom_; }
  WindowEvaluator& windowEvaluator() { return windowEvaluator_; }

 public slots:
  void OnFilePrint();
  void OnFilePrintPreview();
  void OnFilePrintSetup();
  void OnFileExportBmp();
  void OnFileExportMetafile();
  void OnFileExportSvg();
  void OnFileExportPdf();
  void OnFileExportPng();
  void OnEditCopyBmp();
  void OnEditCopyMetafile();
  void OnViewZoomToFit();
  void OnViewZoomIn();
  void OnViewZoomOut();

 signals:
  // The readout under the pointer ("" outside the plot frame or without results).
  void readoutChanged(const QString& text);
  void previewPagesChanged(int pages);
  // A message for the status bar's message pane (what a Ctrl+click did).
  void statusMessage(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void stateChanged();
  void zoomChanged();
  void pictureTraced(std::shared_ptr<const RecordedPicture> picture);
  // The zoomed window's picture, traced here in `colors` when it is not held in them.
  std::shared_ptr<const RecordedPicture> zoomedPicture(const PictureColors& colors);
  void paintPicture(QPainter& painter);
  void paintWellMarkers(QPainter& painter);
  void showPointer(QPointF at);
  // Ctrl+click and Ctrl+Shift+click: a pathline from `at`, or why there is none.
  void startPathline(QPointF at, bool backward);
  QPainterSurface::Rendering screenRendering(bool printing) const;
  // Print without a printer: asks for a PDF file and prints the page into it.
  void printToPdf();
  // The last frame shown, while a newer picture is traced.
  void paintShownPicture(QPainter& painter);
  void showNoPrinter();
  using StateCommand = std::function<void(const ProblemState&, QWidget*, DialogProvider&)>;
  using PictureCommand = std::function<void(const RecordedPicture&, QWidget*, DialogProvider&)>;
  // Runs an export or copy on the window's traced picture, waiting for a large
  // one behind the progress dialog first; Cancel there ends the command.
  void picture(const StateCommand& fromState, const PictureCommand& fromPicture);
  void picture(void (*fromState)(const ProblemState&, QWidget*, DialogProvider&),
               void (*fromPicture)(const RecordedPicture&, QWidget*, DialogProvider&)) {
    picture(StateCommand(fromState), PictureCommand(fromPicture));
  }

  CQuorlanDoc& doc_;
  PictureCache& picture_;
  AppServices& services_;
  PictureTracer tracer_;
  std::shared_ptr<const RecordedPicture> shownPicture_;  // what the window shows while tracing
  ZoomController* zoom_ = nullptr;
  WindowEvaluator windowEvaluator_;
  ReadoutProbe readoutProbe_;
  bool traceRequested_ = false;
  bool pathlinePress_ = false;  // the press started a pathline: its release is no edit
  int64_t backgroundTraceNodes_ = 1'000'000;
  std::unique_ptr<QPrinter> printer_;
  bool printerChosen_ = false;
  int previewPages_ = 0;
  WellEditor* wellEditor_ = nullptr;
};

}  // namespace quorlan
