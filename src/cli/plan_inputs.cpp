/*
 * Applies the plan's options to the problem state in a fixed order: problem type, fields, wells,
 * plan elements, segments, the general section and finally the grid size. applyParameters also
 * withdraws the ready marks of head and psi when an input changed. applyDisplayOptions tests the
 * problem type held in the state, so it belongs after applyParameters.
 */
#include "cli/plan_inputs.h"

#include <algorithm>
#include <utility>

#include "cli/element_options.h"
#include "cli/settable_fields.h"
#include "model/limits.h"
#include "model/problem_kind.h"
#include "model/problem_lists.h"

namespace quorlan::cli {

namespace {

// Both sizes are stored together, after every other parameter, so that the node
// cap is checked on the grid the calculation will lay out (with the rows the
// wells or layers add), as a form converts every field before it stores any.
std::optional<std::string> applyGridSize(const BatchPlan& plan, ProblemState& state) {
  int32_t nxNew = state.problem.nx;
  int32_t nzNew = state.problem.nz;
  bool given = false;
  for (const FieldAssignment& assignment : plan.assignments) {
    // A size not given keeps its present value, and of repeated assignments the last one counts.
    if (assignment.field == "nx") nxNew = assignment.integer, given = true;
    if (assignment.field == "nz") nzNew = assignment.integer, given = true;
  }
  if (!given) return std::nullopt;
  // The estimate reads the sizes from the problem, so the new ones are put in for the count and
  // taken out again. A refusal then leaves the old sizes in place, and the comparison before
  // resizeGrids still sees what changed.
  const int32_t nxOld = std::exchange(state.problem.nx, nxNew);
  const int32_t nzOld = std::exchange(state.problem.nz, nzNew);
  const int64_t nodes = estimatedNodeCount(state.problem);
  state.problem.nx = nxOld;
  state.problem.nz = nzOld;
  if (nodes > limits::kMaxNodes)
    return "--set nx, nz: a grid of " + std::to_string(nxNew) + " x " + std::to_string(nzNew) + " needs " +
           std::to_string(nodes) + " nodes with the rows this problem adds; at most " +
           std::to_string(limits::kMaxNodes) + " are allowed";
  if (nxNew != state.problem.nx || nzNew != state.problem.nz) resizeGrids(state, nxNew, nzNew);
  state.problem.nx = nxNew;
  state.problem.nz = nzNew;
  return std::nullopt;
}

}  // namespace

// Stops at the first refusal, with the earlier steps already stored, so a state that came back
// with a message is only partly updated.
std::optional<std::string> applyParameters(const BatchPlan& plan, ProblemState& state) {
  bool parametersChanged = false;
  if (plan.problemType) {
    state.problem.problemType = *plan.problemType;
    parametersChanged = true;
  }
  for (const FieldAssignment& assignment : plan.assignments) {
    const SettableField* field = findSettableField(assignment.field);
    if (field == nullptr) return "--set: unknown field '" + assignment.field + "'";
    // A display choice leaves the computed grids valid, so by itself it does not call for a new
    // calculation.
    if (!isDisplayChoice(assignment.field)) parametersChanged = true;
    // Grid sizes are passed over here and left to applyGridSize.
    if (field->value != ParameterValue::gridSize) storeAssignment(assignment, state);
  }
  if (plan.wells) {
    replaceWells(state, *plan.wells);
    parametersChanged = true;
  }
  if (auto error = applyElementOptions(plan, state)) return error;
  if (plan.segments && !plan.segments->empty()) {
    replaceSegments(state, *plan.segments);
    parametersChanged = true;
  }
  if (plan.general.any()) {
    if (auto error = applyGeneralSectionOptions(plan.general, state)) return error;
    parametersChanged = true;
  }
  // Must stay behind the wells, elements and segments, because the node estimate includes the rows
  // they add.
  if (auto error = applyGridSize(plan, state)) return error;
  if (parametersChanged) {
    state.display.headReady.set(false);
    state.display.psiReady.set(false);
  }
  return std::nullopt;
}

std::optional<std::string> applyDisplayOptions(const BatchPlan& plan, ProblemState& state) {
  if (plan.equalDischarge) {
    // Judged on the state's type, so the option works both with --problem layered and with a
    // problem that was layered already.
    if (problemKindOf(state.problem.problemType) != ProblemKind::layered)
      return "--equal-discharge applies to the layered problem only (use --problem layered)";
    state.display.equalDischarge = true;
  }
  if (plan.transformedSection) {
    if (problemKindOf(state.problem.problemType) != ProblemKind::general)
      return "--transformed-section applies to the general section only (use --problem section)";
    state.problem.general.transformed = true;
  }
  if (plan.annotate) state.display.annotations.showAll();
  return std::nullopt;
}

}  // namespace quorlan::cli
