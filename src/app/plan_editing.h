// What the well editor and the element editor share in the view: the picture's
// mapping, the snapped plan point under the pointer, the live frames of a drag
// (one at a time on a worker thread, at most one waiting for its turn; see
// forms/plan_drag.h), and each edit's recalculation and commit as one step.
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

#include "app/live_recalculation.h"
#include "forms/plan_drag.h"
#include "forms/well_editing.h"
#include "model/state_change.h"

class QWidget;

namespace quorlan {

class CQuorlanDoc;
class StateChangeCommand;

class PlanEditing : public QObject {
  Q_OBJECT

 public:
  // The mapping of the picture as the view shows it (zoomed or not).
  using ShownTransform = std::function<std::optional<PlotTransform>()>;
  PlanEditing(CQuorlanDoc& doc, QWidget& view, ShownTransform shown);
  ~PlanEditing() override;

  std::optional<PictureMapping> mapping() const;
  bool resultsDrawn() const;
  // The plan point under `pos` (moved by `offset` pixels), rounded as snappedCoordinate does.
  PlanPoint planAt(QPointF pos, PixelPoint offset = {}) const;

  // Starts the frame of `drag`'s target, made from `next()`, when it wants one
  // and none is under way; waits for the frame interval first (frameWanted then).
  void requestFrame(PlanDrag& drag, const std::function<ProblemState()>& next);
  bool framesPending() const { return live_.busy() || frameTimer_.isActive(); }
  // The frame under way is dropped, and none waits.
  void stopFrames();
  // The pathlines and zones follow the drag: a frame's analysis is its step's.
  void keepAnalysis(const LiveFrame& frame);

  // The recalculation an edit makes when results are drawn. On refusal or cancel
  // the results are left undrawn; the message to show after the step, if any.
  struct Recalculated {
    bool calculated = false;
    std::vector<int32_t> wellOrder;  // the calculation's (calculate())
    std::shared_ptr<const RecordedPicture> picture;
    std::optional<QString> message;
  };
  Recalculated recalculateIfDrawn(ProblemState& working);
  // Commits `command`; `committed` runs right after, before the recalculated
  // picture is put in and its message shown.
  void commit(std::unique_ptr<StateChangeCommand> command, const Recalculated& recalculated,
              const std::function<void()>& committed);
  // The document changes because of this editor's commit.
  bool committing() const { return committing_; }

 signals:
  // The frame interval is over, or a frame ended: the editor may ask for the next.
  void frameWanted();
  void frameReady(const std::shared_ptr<const LiveFrame>& frame);

 private:
  CQuorlanDoc& doc_;
  QWidget& view_;
  ShownTransform shownTransform_;
  LiveRecalculation live_;
  QTimer frameTimer_;
  int64_t nextTag_ = 1;
  bool committing_ = false;
};

}  // namespace quorlan
