// How many grid nodes a calculation of the given size will lay out (the
// calculation's own estimate, with the rows its solution adds), so a form can
// refuse a size the calculation cannot hold.
#pragma once

#include <cstdint>

namespace quorlan {

int64_t gridNodeEstimate(int32_t problemType, int32_t nxNew, int32_t nzNew, int32_t wellCount);

}  // namespace quorlan
