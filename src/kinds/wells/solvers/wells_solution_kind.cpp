// What the calculation does for the wells: the rows beside each well.
#include "kinds/wells/solvers/plan_elements_solution.h"
#include "kinds/wells/solvers/plan_model.h"
#include "kinds/wells/solvers/wells_flow.h"
#include "kinds/wells/solvers/wells_rows.h"
#include "model/number_text.h"
#include "solvers/calculation_refusal.h"
#include "solvers/solution_kinds.h"

namespace quorlan::kinds::wells {

namespace {

std::string wellRowsNote(const ProblemDefinition& p, int64_t nodes) {
  return p.wellCount() > 0 ? " (" + text::formatD(nodes) + " with the rows beside the wells)" : std::string();
}

// The wells' own checks, then, with elements, the elements' definition.
std::optional<std::string> wellsOrElementsRefusal(const ProblemDefinition& p) {
  if (auto refusal = wellsRefusal(p)) return refusal;
  if (planHasElements(p)) return PlanModel::definitionRefusal(p);
  return std::nullopt;
}

}  // namespace

const SolutionKind& solutionKind() {
  static const SolutionKind kind{ProblemKind::wells,
                                 wellsOrElementsRefusal,
                                 wellRowsNote,
                                 layOutWellRows,
                                 layOutWellRows,
                                 prepareWellsOrElements,
                                 nullptr};
  return kind;
}

}  // namespace quorlan::kinds::wells
