#include "forms/grid_nodes.h"

#include <algorithm>

namespace quorlan {

int64_t gridNodeEstimate(int32_t problemType, int32_t nxNew, int32_t nzNew, const ProblemState& state) {
  int64_t rows = nzNew;
  if (problemType == 3) rows += 2 * static_cast<int64_t>(std::max(state.wellCount, 0));
  if (problemType == 2) rows = std::max<int64_t>(rows, 9);
  return static_cast<int64_t>(nxNew) * rows;
}

}  // namespace quorlan
