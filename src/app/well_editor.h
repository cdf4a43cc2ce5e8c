// Edit-wells mode of the view: the mouse and keys on the plan picture edit the
// wells. A click more than kWellHitRadius pixels from every well adds one with the
// last rate used; a click on a well selects it and a drag moves it, the flow net
// recalculated live while it moves when results are drawn; Delete removes the
// selected well and a double-click edits its rate. Each edit is one undoable
// step, a drag one step on release. The well is followed through the order the
// calculation returns, so texts always name it as the wells table numbers it.
//
// The mode, the selection and the last rate are view state, not problem state.
#pragma once

#include <QObject>
#include <QPointF>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/app_seams.h"
#include "app/live_recalculation.h"
#include "forms/well_editing.h"

class QWidget;

namespace quorlan {

class CQuorlanDoc;
class StateChangeCommand;

class WellEditor : public QObject {
  Q_OBJECT

 public:
  // The mapping of the picture as `view` shows it (zoomed or not).
  using ShownTransform = std::function<std::optional<PlotTransform>()>;
  WellEditor(CQuorlanDoc& doc, AppServices& services, QWidget& view, ShownTransform shown);
  ~WellEditor() override;

  bool isActive() const { return active_; }
  void setActive(bool active);
  std::optional<int32_t> selected() const { return selected_; }
  float nextRate() const { return nextRate_; }
  bool dragging() const { return drag_ && drag_->moving; }
  // A press on a well has not been released yet.
  bool holdsWell() const { return drag_.has_value(); }

  struct Marker {
    PixelPoint at;
    bool selected = false;
  };
  // Where the wells show in the view now; the dragged one where the pointer puts it.
  std::vector<Marker> markers() const;
  Qt::CursorShape cursorAt(QPointF pos) const;
  // The well under the pointer (or the one being dragged) as the status bar shows it.
  QString statusAt(QPointF pos) const;

  void press(QPointF pos);
  void move(QPointF pos);
  void release(QPointF pos);
  // Ends a drag where the well was last put, as a release there would.
  void endDrag();
  void doubleClick(QPointF pos);
  // true when the key was an edit of the mode (Delete, Escape).
  bool keyPress(int key);

  // A live frame is being made or waits for its turn.
  bool framesPending() const { return live_.busy() || frameTimer_.isActive(); }

 signals:
  void markersChanged();

 private:
  struct Drag {
    int32_t index = 0;  // of the dragged well in the document's state now
    QPointF pressedAt;
    PixelPoint grabOffset;  // the well's pixel position less the press point
    bool moving = false;
    bool live = false;  // the flow net follows
    PlanPoint target;   // where the pointer puts the well
    int64_t serial = 0;
    // The frame under way: for which target.
    std::optional<PlanPoint> requested;
    int64_t requestTag = 0;
    std::optional<PlanPoint> shown;  // the target the document's state holds
  };

  std::optional<PictureMapping> mapping() const;
  bool resultsDrawn() const;
  PlanPoint planAt(QPointF pos, PixelPoint offset = {}) const;
  void beginDrag(int32_t index, QPointF pos);
  // Follows the pointer; false while it has not moved the well.
  bool updateTarget(QPointF pos);
  void finishDrag();
  void abortDrag();
  void requestFrame();
  void frameReady(const std::shared_ptr<const LiveFrame>& frame);
  void documentChanged();
  void wellsSorted(const std::vector<int32_t>& order);
  void select(std::optional<int32_t> index);
  // The selected well as the document holds it now, to find it again after a
  // change from elsewhere.
  void rememberSelectedWell();

  // The recalculation a well edit makes when results are drawn: `working` is
  // calculated, `index` follows the well through the calculation's order. On refusal or cancel
  // the results are left undrawn. The message to show after the step, if any.
  struct Recalculated {
    std::shared_ptr<const RecordedPicture> picture;
    std::optional<QString> message;
  };
  Recalculated recalculateIfDrawn(ProblemState& working, int32_t& index);
  void commitEdit(std::unique_ptr<StateChangeCommand> command, const Recalculated& recalculated);
  void addWellAt(QPointF pos);
  void deleteSelected();
  void editRate(int32_t index);
  QString moveText(int32_t index) const;

  CQuorlanDoc& doc_;
  AppServices& services_;
  QWidget& view_;
  ShownTransform shownTransform_;
  LiveRecalculation live_;
  QTimer frameTimer_;
  bool active_ = false;
  std::optional<int32_t> selected_;
  float nextRate_ = kFirstNewWellRate;
  std::optional<Drag> drag_;
  int64_t nextSerial_ = 1;
  int64_t nextTag_ = 1;
  bool committing_ = false;  // the document changes because of this editor
  Well selectedWell_;
};

}  // namespace quorlan
