/*
 * Follows one drag by comparing three places: the target, the place shown and the place a frame
 * was requested for. A frame's tag ties its answer to the latest request.
 */
#include "forms/plan_drag.h"

#include <cmath>
#include <utility>

namespace quorlan {

namespace {

bool samePlace(const std::optional<PlanPoint>& a, const PlanPoint& b) {
  return a && a->x == b.x && a->y == b.y;
}

}  // namespace

PlanDrag::PlanDrag(PixelPoint pressedAt, PlanPoint start, int64_t serial)
    : pressedAt_(pressedAt), target_(start), shown_(start), serial_(serial) {}

bool PlanDrag::follow(PixelPoint pointer, bool live) {
  // Once begun, the drag goes on even if the pointer returns to the press, and `live` keeps its
  // first value.
  if (moving_) return true;
  if (std::hypot(pointer.x - pressedAt_.x, pointer.y - pressedAt_.y) < kWellDragThreshold) return false;
  moving_ = true;
  live_ = live;
  return true;
}

bool PlanDrag::retarget(PlanPoint target) {
  if (target.x == target_.x && target.y == target_.y) return false;
  target_ = target;
  return true;
}

bool PlanDrag::wantsFrame() const {
  return moving_ && live_ && !samePlace(shown_, target_) && !samePlace(requested_, target_);
}

void PlanDrag::frameRequested(int64_t tag) {
  requested_ = target_;
  requestTag_ = tag;
}

std::optional<PlanPoint> PlanDrag::frameAnswered(int64_t tag) {
  if (!requested_ || tag != requestTag_) return std::nullopt;
  // Clearing the request lets wantsFrame ask again if the target has moved on meanwhile.
  return std::exchange(requested_, std::nullopt);
}

bool PlanDrag::targetUnshown() const {
  return !samePlace(shown_, target_);
}

}  // namespace quorlan
