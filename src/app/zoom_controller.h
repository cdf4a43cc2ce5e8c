// The zoom and pan of the flow-net view, driven by the mouse and the keyboard:
//  - the wheel zooms about the point under the pointer;
//  - dragging with the middle button, or with the left one while Space is held,
//    pans;
//  - Shift and a drag with the left button zoom to the rectangle drawn;
//  - zoomIn, zoomOut and zoomToFit serve View > Zoom in, Zoom out, Zoom to fit.
// The zoom is view state: it is not saved, not undone and changes nothing of the
// document. It is dropped when the domain it was made in changes. The window
// arithmetic is plot/zoom_window.h; this class only turns events into it.
#pragma once

#include <QObject>
#include <QPointF>
#include <optional>

#include "model/problem_state.h"
#include "model/world_rect.h"
#include "plot/flow_net_drawing.h"

class QMouseEvent;
class QRubberBand;
class QWidget;

namespace quorlan {

// Each wheel step (120 eighths of a degree), and each Zoom in, magnifies this much.
inline constexpr double kWheelZoomStep = 1.25;
inline constexpr double kKeyZoomStep = 2.0;

class ZoomController : public QObject {
  Q_OBJECT

 public:
  // Watches `view`'s events; `state` is the document's, which outlives both.
  ZoomController(QWidget& view, const ProblemState& state);

  // The visible rectangle, or nothing while the whole domain is shown.
  const std::optional<WorldRect>& window() const { return window_; }
  // The mapping of the picture as shown (zoomed or not).
  std::optional<PlotTransform> transform() const;

  // Shows `visible` (fitted by the window rules); the whole domain ends the zoom.
  void setWindow(const WorldRect& visible);
  void zoomToFit();
  void zoomIn();
  void zoomOut();
  // Magnifies `factor` times about the world point under device point `at`.
  void zoomAt(QPointF at, double factor);

  // After every change of the state: a zoom made in another domain is dropped.
  void stateChanged();

 signals:
  void windowChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Drag { none, pan, rectangle };

  WorldRect domain() const;
  WorldRect shown() const { return window_.value_or(domain()); }
  bool zoomable() const;
  // The world point under a device point of the view, through the shown mapping.
  std::optional<WorldPosition> worldAt(QPointF at) const;
  void showWindow(const WorldRect& window);
  bool pressed(QMouseEvent& event);
  void moved(QMouseEvent& event);
  bool released(QMouseEvent& event);
  void updateCursor();

  QWidget& view_;
  const ProblemState& state_;
  std::optional<WorldRect> window_;
  WorldRect zoomedDomain_;  // the domain window_ was made in

  Drag drag_ = Drag::none;
  QPointF dragStart_;
  WorldRect dragWindow_;
  PlotTransform dragTransform_;
  bool spaceHeld_ = false;
  QRubberBand* band_ = nullptr;
};

}  // namespace quorlan
