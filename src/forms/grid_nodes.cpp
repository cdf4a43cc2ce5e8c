#include "forms/grid_nodes.h"

#include "solvers/calculate.h"

namespace quorlan {

int64_t gridNodeEstimate(int32_t problemType, int32_t nxNew, int32_t nzNew, const ProblemState& state) {
  // A start-size record stands in for the state, so the calculation's own count
  // is used without copying the state's grids.
  ProblemState sized;
  sized.problemType = problemType;
  sized.nx = nxNew;
  sized.nz = nzNew;
  sized.wellCount = state.wellCount;
  return estimatedNodeCount(sized);
}

}  // namespace quorlan
