// What the calculation does for the wells: the rows beside each well.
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

}  // namespace

const SolutionKind& solutionKind() {
  static const SolutionKind kind{ProblemKind::wells,
                                 wellsRefusal,
                                 wellRowsNote,
                                 layOutWellRows,
                                 layOutWellRows,
                                 prepareSolution<WellsSolution>,
                                 nullptr};
  return kind;
}

}  // namespace quorlan::kinds::wells
