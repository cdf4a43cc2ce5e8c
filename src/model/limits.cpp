#include "model/limits.h"

#include <algorithm>
#include <limits>

#include "model/problem_kind.h"

namespace quorlan {

int64_t estimatedNodeCount(int32_t problemType, int32_t nx, int32_t nz, int32_t wellCount) {
  const int64_t columns = std::max<int64_t>(nx, 0);
  int64_t rows = std::max<int64_t>(nz, 0);
  if (const ProblemKindInfo* kind = problemKindInfo(problemType))
    rows = kind->laidOutRows(rows, std::max<int64_t>(wellCount, 0));
  return columns * rows;
}

int64_t estimatedNodeCount(const ProblemDefinition& problem) {
  return estimatedNodeCount(problem.problemType, problem.nx, problem.nz, problem.wellCount());
}

int64_t estimatedWork(const ProblemDefinition& problem) {
  const int64_t nodes = estimatedNodeCount(problem);
  const ProblemKindInfo* kind = problemKindInfo(problem.problemType);
  const int64_t perNode = kind != nullptr ? kind->workPerNode(problem.wellCount()) : 1;
  // A document may ask for any size; the calculation refuses it, the estimate must not overflow.
  if (nodes > std::numeric_limits<int64_t>::max() / perNode) return std::numeric_limits<int64_t>::max();
  return nodes * perNode;
}

}  // namespace quorlan
