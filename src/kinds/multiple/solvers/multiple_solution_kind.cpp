// What the calculation does for the multiple flow systems.
#include "kinds/multiple/solvers/multiple_flow.h"
#include "solvers/calculation_refusal.h"
#include "solvers/solution_kinds.h"

namespace quorlan::kinds::multiple {

const SolutionKind& solutionKind() {
  static const SolutionKind kind{ProblemKind::multiple,
                                 multipleFlowRefusal,
                                 noAddedRows,
                                 nullptr,
                                 nullptr,
                                 prepareSolution<MultipleFlowSolution>,
                                 nullptr};
  return kind;
}

}  // namespace quorlan::kinds::multiple
