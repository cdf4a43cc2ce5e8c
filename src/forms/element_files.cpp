/*
 * Swaps a problem's wells and plan elements for those of a parsed file, and turns them back into
 * GeoJSON. The import runs its checks first and touches the caller's state only once they have all
 * passed; the export solves the plan model again when results are shown, so that discharges can go
 * with the elements.
 */
#include "forms/element_files.h"

#include "analysis/plan_budget.h"
#include "forms/table_store.h"
#include "kinds/wells/solvers/plan_model.h"
#include "model/limits.h"
#include "model/problem_lists.h"

namespace quorlan {

std::optional<std::string> importElements(ProblemState& state, const ElementsFile& file) {
  // The wells table's limits: the count, and the grid the rows of the wells leave.
  if (file.wells.size() > static_cast<size_t>(limits::kMaxWells))
    return "At most " + std::to_string(limits::kMaxWells) + " wells are allowed.";
  // The cast cannot overflow, since the count was held to kMaxWells just above.
  if (auto refusal = wellCountNodeRefusal(state, static_cast<int32_t>(file.wells.size()))) return refusal;
  ProblemState next = state;
  replaceWells(next, file.wells);
  next.problem.elements = file.elements;
  if (planHasElements(next.problem))
    if (auto refusal = PlanModel::definitionRefusal(next.problem)) return refusal;
  // Every refusal returns before this move, so a refused import changes only the local copy.
  state = std::move(next);
  return std::nullopt;
}

ElementsExport exportedElements(const ProblemState& state) {
  ElementsExport exported;
  const ProblemDefinition& problem = state.problem;
  const bool solved = state.display.headReady.isOn() || state.display.psiReady.isOn();
  if (!solved || !planHasElements(problem)) {
    exported.geoJson = elementsGeoJson(problem.wells, problem.elements);
    return exported;
  }
  // The discharges as --write-elements takes them from the solved model.
  auto outcome = PlanModel::solve(problem);
  // On a failed solve geoJson stays empty and only the reason is returned.
  if (auto* why = std::get_if<std::string>(&outcome)) {
    exported.refusal = *why;
    return exported;
  }
  const SolvedElementValues values =
      analysis::solvedElementValues(analysis::elementDischarges(std::get<PlanModel>(outcome)), problem);
  exported.geoJson = elementsGeoJson(problem.wells, problem.elements, &values);
  return exported;
}

}  // namespace quorlan
