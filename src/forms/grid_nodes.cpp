#include "forms/grid_nodes.h"

#include "solvers/calculate.h"

namespace quorlan {

int64_t gridNodeEstimate(int32_t problemType, int32_t nxNew, int32_t nzNew, int32_t wellCount) {
  // A start-size record carries the sizes, so the calculation's own count is used
  // without copying a state's grids.
  ProblemState sized;
  sized.problemType = problemType;
  sized.nx = nxNew;
  sized.nz = nzNew;
  sized.wellCount = wellCount;
  return estimatedNodeCount(sized);
}

}  // namespace quorlan
