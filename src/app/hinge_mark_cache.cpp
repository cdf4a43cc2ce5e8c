/*
 * Answers repeated requests for the same problem's hinge marks from one remembered result.
 */
#include "app/hinge_mark_cache.h"

#include "analysis/hinge_marks.h"
#include "model/same_bits.h"

namespace quorlan {

std::vector<WorldPoint> HingeMarkCache::marksOf(const ProblemState& state) {
  if (!state.display.annotations.hingePoints) return {};
  {
    const std::lock_guard<std::mutex> lock(guard_);
    if (last_ && sameBits(last_->first, state.problem)) return last_->second;
  }
  // Sampled outside the lock, so threads don't wait for each other's sampling; the last to finish
  // is kept.
  std::vector<WorldPoint> marks = analysis::hingePointMarks(state);
  const std::lock_guard<std::mutex> lock(guard_);
  last_.emplace(state.problem, marks);
  return marks;
}

}  // namespace quorlan
