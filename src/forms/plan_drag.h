// A drag on the plan picture, without widgets: what the well editor and the
// element editor share between a press and its release. The press holds the
// thing; it moves once the pointer has gone kWellDragThreshold pixels from the
// press, and then each pointer position puts its target. With results drawn
// the flow net follows live, one frame at a time: a frame is wanted only for a
// target that is neither shown nor under way, so positions that arrive while a
// frame is made are dropped, not queued, and the newest is made next.
#pragma once

#include <cstdint>
#include <optional>

#include "forms/well_editing.h"

namespace quorlan {

class PlanDrag {
 public:
  // Pressed at `pressedAt` on a thing the state holds at `start`; `serial`
  // names the drag, so that its undo steps merge.
  PlanDrag(PixelPoint pressedAt, PlanPoint start, int64_t serial);

  int64_t serial() const { return serial_; }
  bool moving() const { return moving_; }
  // The flow net follows: results were drawn when the drag began to move.
  bool live() const { return live_; }
  const PlanPoint& target() const { return target_; }

  // The pointer is at `pointer`: true once the drag moves (it has gone far
  // enough from the press now or before); `live` is taken when it begins.
  bool follow(PixelPoint pointer, bool live);
  // The pointer puts the thing at `target`; false when it is there already.
  bool retarget(PlanPoint target);

  // A live frame would show something new.
  bool wantsFrame() const;
  // A frame of the target is under way as `tag`.
  void frameRequested(int64_t tag);
  // The frame `tag` came back: the target it was made for, or nothing for a
  // frame that is not the one under way.
  std::optional<PlanPoint> frameAnswered(int64_t tag);
  // The document's state holds the thing at `at`.
  void shownAt(PlanPoint at) { shown_ = at; }
  // The state does not hold the thing at the target: the release has a step to make.
  bool targetUnshown() const;

 private:
  PixelPoint pressedAt_;
  PlanPoint target_;
  std::optional<PlanPoint> shown_;
  std::optional<PlanPoint> requested_;
  int64_t requestTag_ = 0;
  int64_t serial_ = 0;
  bool moving_ = false;
  bool live_ = false;
};

}  // namespace quorlan
