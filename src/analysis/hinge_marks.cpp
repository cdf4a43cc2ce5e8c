#include "analysis/hinge_marks.h"

#include <mutex>
#include <optional>
#include <utility>

#include "analysis/flow_field.h"
#include "analysis/section_budget.h"
#include "analysis/section_field.h"
#include "model/same_bits.h"

namespace quorlan::analysis {

namespace {

std::vector<WorldPoint> hingesOf(const ProblemDefinition& problem) {
  std::vector<WorldPoint> marks;
  const std::unique_ptr<FlowField> field = prepareFlowField(problem);
  const auto* section = dynamic_cast<const SectionField*>(field.get());
  if (section == nullptr) return marks;
  for (const float x : waterTableBudget(*section).hingePoints)
    marks.push_back({x, static_cast<float>(section->top())});
  return marks;
}

}  // namespace

std::vector<WorldPoint> hingePointMarks(const ProblemState& state) {
  if (!state.display.annotations.hingePoints || analysisRefusal(state.problem)) return {};
  // Every zoom step and every retrace of the picture asks again for the same
  // problem, and the budget samples the whole water table: the last answer is
  // kept (the window's picture and its zoomed evaluation ask from two threads).
  static std::mutex guard;
  static std::optional<std::pair<ProblemDefinition, std::vector<WorldPoint>>> last;
  {
    const std::lock_guard<std::mutex> lock(guard);
    if (last && sameBits(last->first, state.problem)) return last->second;
  }
  std::vector<WorldPoint> marks = hingesOf(state.problem);
  const std::lock_guard<std::mutex> lock(guard);
  last.emplace(state.problem, marks);
  return marks;
}

}  // namespace quorlan::analysis
