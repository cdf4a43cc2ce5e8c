// What the calculation does for the single flow system.
#include "kinds/single/solvers/single_flow.h"
#include "solvers/refusal_words.h"
#include "solvers/solution_kinds.h"

namespace quorlan::kinds::single {

namespace {

using namespace refusal_words;

// The depth check comes first and the macro returns its refusal, so where the depth and the slope
// are both bad, the depth's words are the ones given.
std::optional<std::string> singleFlowRefusal(const ProblemDefinition& p) {
  QUORLAN_REFUSE_IF(homogeneousDepthRefusal(p));
  return notFinite(p.slopeOrAmplitude, "Slope of the water table", "slopeOrAmplitude");
}

}  // namespace

// Built on the first call, and the same object is returned afterwards. The entries are positional,
// so they must stay in the order of SolutionKind's members.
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
