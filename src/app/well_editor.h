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
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/app_seams.h"
#include "app/plan_editing.h"
#include "forms/plan_drag.h"
#include "forms/well_editing.h"

class QWidget;

namespace quorlan {

class CQuorlanDoc;
class StateChangeCommand;

class WellEditor : public QObject {
  Q_OBJECT

 public:
  using ShownTransform = PlanEditing::ShownTransform;
  WellEditor(CQuorlanDoc& doc, AppServices& services, QWidget& view, ShownTransform shown);
  ~WellEditor() override;

  bool isActive() const { return active_; }
  void setActive(bool active);
  std::optional<int32_t> selected() const { return selected_; }
  float nextRate() const { return nextRate_; }
  bool dragging() const { return drag_ && drag_->motion.moving(); }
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
  bool framesPending() const { return edit_.framesPending(); }

 signals:
  void markersChanged();

 private:
  struct Drag {
    int32_t index = 0;  // of the dragged well in the document's state now
    PixelPoint grabOffset;  // the well's pixel position less the press point
    PlanDrag motion;        // its target: where the pointer puts the well
  };

  void beginDrag(int32_t index, QPointF pos);
  // Follows the pointer; false while it has not moved the well.
  bool updateTarget(QPointF pos);
  // `state` with the dragged well at its target.
  ProblemState moved(ProblemState state, const Drag& drag) const;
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

  // The recalculation a well edit makes when results are drawn: `index` follows
  // the well through the calculation's order.
  using Recalculated = PlanEditing::Recalculated;
  Recalculated recalculateIfDrawn(ProblemState& working, int32_t& index);
  void commitEdit(std::unique_ptr<StateChangeCommand> command, const Recalculated& recalculated);
  void addWellAt(QPointF pos);
  void deleteSelected();
  void editRate(int32_t index);
  QString moveText(int32_t index) const;

  CQuorlanDoc& doc_;
  AppServices& services_;
  QWidget& view_;
  PlanEditing edit_;
  bool active_ = false;
  std::optional<int32_t> selected_;
  float nextRate_ = kFirstNewWellRate;
  std::optional<Drag> drag_;
  int64_t nextSerial_ = 1;
  Well selectedWell_;
};

}  // namespace quorlan
