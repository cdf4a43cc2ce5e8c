// The flow-net view: the only content of the main window. It paints the picture
// of the problem state stretched over its client area (no scrolling) and repaints
// on the document's changed(); a large picture, and a zoomed window, are traced
// on a worker thread while the last frame stays up. What leaves the view (print,
// export, copy) is its PictureOutput's; what the mouse and keys do, its
// ViewInteraction's.
#pragma once

#include <QRect>
#include <QWidget>
#include <memory>

#include "app/app_seams.h"
#include "app/picture_output.h"
#include "app/picture_tracer.h"
#include "app/view_interaction.h"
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

  // Pictures of more grid nodes than this are traced on a worker thread for the
  // window; the window shows the previous picture meanwhile.
  void setBackgroundTraceNodes(int64_t nodes) { backgroundTraceNodes_ = nodes; }
  bool tracingInBackground() const { return tracer_.busy(); }
  // Before a print or preview: a large picture not traced yet is traced behind a
  // window-modal progress dialog. false when the user cancelled.
  bool pictureReadyForOutput();
  // The zoomed window's picture, traced here in `colors` when it is not held in them.
  std::shared_ptr<const RecordedPicture> zoomedPicture(const PictureColors& colors);

  // Print, export and copy.
  PictureOutput& output() { return output_; }
  // The mouse and the keys: Ctrl+click pathlines, Edit wells mode, the readout.
  ViewInteraction& interaction() const { return *interaction_; }
  // Edit-wells mode: the mouse edits the wells, drawn as markers over the picture.
  WellEditor& wellEditor() const { return interaction_->wellEditor(); }
  void setEditingWells(bool on) { interaction_->setEditingWells(on); }
  // The zoom of the picture (view state: never saved, undone or marked as a change)
  // and the background work that draws a zoomed window.
  ZoomController& zoom() { return *zoom_; }
  WindowEvaluator& windowEvaluator() { return windowEvaluator_; }

 signals:
  // The readout under the pointer ("" outside the plot frame or without results).
  void readoutChanged(const QString& text);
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
  void paintPicture(QPainter& painter);
  void paintWellMarkers(QPainter& painter);
  void paintElementEditing(QPainter& painter);
  QPainterSurface::Rendering screenRendering(bool printing) const;
  // The last frame shown, while a newer picture is traced.
  void paintShownPicture(QPainter& painter);

  CQuorlanDoc& doc_;
  PictureCache& picture_;
  AppServices& services_;
  PictureTracer tracer_;
  std::shared_ptr<const RecordedPicture> shownPicture_;  // what the window shows while tracing
  ZoomController* zoom_ = nullptr;
  WindowEvaluator windowEvaluator_;
  ViewInteraction* interaction_ = nullptr;
  PictureOutput output_;
  bool traceRequested_ = false;
  int64_t backgroundTraceNodes_ = 1'000'000;
};

}  // namespace quorlan
