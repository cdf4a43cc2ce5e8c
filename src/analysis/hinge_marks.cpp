/*
 * Turns the hinge points of a section's water table budget into marks at the section's top, or
 * gives an empty list when there is nothing to mark.
 */
#include "analysis/hinge_marks.h"

#include "analysis/flow_field.h"
#include "analysis/section_budget.h"
#include "analysis/section_field.h"

namespace quorlan::analysis {

std::vector<WorldPoint> hingePointMarks(const ProblemState& state) {
  std::vector<WorldPoint> marks;
  if (!state.display.annotations.hingePoints || analysisRefusal(state.problem)) return marks;
  const std::unique_ptr<FlowField> field = prepareFlowField(state.problem);
  const SectionField* section = field ? field->section() : nullptr;
  // A plan's field returns null from section(), so it gets no marks.
  if (section == nullptr) return marks;
  for (const float x : waterTableBudget(*section).hingePoints)
    marks.push_back({x, static_cast<float>(section->top())});
  return marks;
}

}  // namespace quorlan::analysis
