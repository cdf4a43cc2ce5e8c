// What the calculation does for the single flow system.
#include "kinds/single/solvers/single_flow.h"
#include "solvers/calculation_refusal.h"
#include "solvers/solution_kinds.h"

namespace quorlan::kinds::single {

const SolutionKind& solutionKind() {
  static const SolutionKind kind{ProblemKind::single,
                                 singleFlowRefusal,
                                 noAddedRows,
                                 nullptr,
                                 nullptr,
                                 prepareSolution<SingleFlowSolution>,
                                 nullptr};
  return kind;
}

}  // namespace quorlan::kinds::single
