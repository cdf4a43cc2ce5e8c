// The hinge marks of the last problem a picture owner drew. Every zoom step and
// every retrace of the same picture asks again for the same problem, and finding
// them samples the whole water table, so the owner of the pictures keeps the last
// answer. The pictures are traced on worker threads: the cache takes a lock.
#pragma once

#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "model/problem_state.h"
#include "plot/contour_tracer.h"

namespace quorlan {

class HingeMarkCache {
 public:
  // analysis::hingePointMarks(state), from the last answer when the problem is
  // the same bit for bit.
  std::vector<WorldPoint> marksOf(const ProblemState& state);

 private:
  std::mutex guard_;
  std::optional<std::pair<ProblemDefinition, std::vector<WorldPoint>>> last_;
};

}  // namespace quorlan
