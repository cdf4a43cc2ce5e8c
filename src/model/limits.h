// Sizes the program refuses to go beyond. Each costs memory or time per node and
// term; every reader of parameters (forms, tables, batch options, document files)
// checks against the same figures, so a saved result always reopens.
#pragma once

#include <cstdint>

namespace quorlan::limits {

// Grid nodes, counted with the rows a solution may add: nx * (nz + 2 * wellCount)
// for the wells problem, nx * max(nz, 9) for the layered one. Two float grids of
// this size take 160 MB.
inline constexpr int64_t kMaxNodes = 20'000'000;
// Wells: each costs a logarithm and an arctangent per node.
inline constexpr int32_t kMaxWells = 1000;
// Water-table segments: each costs a cosine per term of the layered series.
inline constexpr int32_t kMaxSegments = 1000;
// Contour levels per field.
inline constexpr int32_t kMaxLevels = 10'000;

}  // namespace quorlan::limits
