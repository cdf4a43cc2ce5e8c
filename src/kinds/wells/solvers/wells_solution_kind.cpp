// What the calculation does for the wells: the rows beside each well.
#include "kinds/wells/solvers/plan_elements_solution.h"
#include "kinds/wells/solvers/plan_model.h"
#include "kinds/wells/solvers/wells_flow.h"
#include "kinds/wells/solvers/wells_rows.h"
#include "model/limits.h"
#include "model/number_text.h"
#include "solvers/refusal_words.h"
#include "solvers/solution_kinds.h"

namespace quorlan::kinds::wells {

namespace {

using namespace refusal_words;
using text::formatD;

// Gives the first reason found not to calculate, or nullopt. The number of wells is checked before
// the loop over them, so a list that is too long is refused without looking at its entries.
std::optional<std::string> wellsRefusal(const ProblemDefinition& p) {
  QUORLAN_REFUSE_IF(notFinite(p.uniformVelocity, "Darcy velocity of uniform flow", "uniformVelocity"));
  QUORLAN_REFUSE_IF(notFinite(p.aquiferThickness, "The thickness of the aquifer", "aquiferThickness"));
  QUORLAN_REFUSE_IF(
      notFinite(p.flowAngle, "The angle between the flow direction and the x axis", "flowAngle"));
  if (p.wellCount() > limits::kMaxWells)
    return "There are " + formatD(p.wellCount()) + " wells (wellCount); at most " +
           formatD(limits::kMaxWells) + " can be calculated.";
  // wellsFactors divides each rate by the thickness. Without wells nothing is divided by it, so 0
  // is accepted then.
  if (p.wellCount() > 0 && p.aquiferThickness == 0.0f)
    return named("The thickness of the aquifer", "aquiferThickness") + " is 0; the wells need a thickness.";
  for (int w = 0; w < p.wellCount(); ++w) {
    // The message counts wells from 1 while the field index stays w: the entry at w = 0 is
    // reported as "well 1".
    const std::string well = " of well " + formatD(w + 1);
    QUORLAN_REFUSE_IF(notFinite(p.wells[w].x, "x" + well, indexed("wellX", w)));
    QUORLAN_REFUSE_IF(notFinite(p.wells[w].y, "y" + well, indexed("wellY", w)));
    QUORLAN_REFUSE_IF(notFinite(p.wells[w].rate, "Rate" + well, indexed("wellRate", w)));
  }
  return std::nullopt;
}

// Stays empty without wells, because layOutWellRows then neither removes nor inserts rows.
std::string wellRowsNote(const ProblemDefinition& p, int64_t nodes) {
  return p.wellCount() > 0 ? " (" + text::formatD(nodes) + " with the rows beside the wells)" : std::string();
}

// The wells' own checks, then, with elements, the elements' definition.
std::optional<std::string> wellsOrElementsRefusal(const ProblemDefinition& p) {
  // The wells are checked even when the problem has elements, and their refusal is the one
  // reported if both would fail.
  if (auto refusal = wellsRefusal(p)) return refusal;
  if (planHasElements(p)) return PlanModel::definitionRefusal(p);
  return std::nullopt;
}

// Uses the same ordering function as layOutWellRows, so both agree on the order, also among wells
// with equal y.
std::vector<int32_t> wellsByY(const ProblemDefinition& p) {
  return wellOrderByY(p.wells);
}

}  // namespace

const SolutionKind& solutionKind() {
  // Built once, on the first call, so the returned reference stays valid for later callers. The
  // entries are matched by position: a function put in or taken out here shifts those after it,
  // and neighbours of the same type, such as the two layOutWellRows, would be swapped without a
  // compile error.
  static const SolutionKind kind{ProblemKind::wells,
                                 wellsOrElementsRefusal,
                                 wellRowsNote,
                                 layOutWellRows,
                                 layOutWellRows,
                                 prepareWellsOrElements,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 wellsByY};
  return kind;
}

}  // namespace quorlan::kinds::wells
