// Sizes the program refuses to go beyond. Each costs memory or time per node and
// term; every reader of parameters (forms, tables, batch options, document files)
// checks against the same figures, so a saved result always reopens.
#pragma once

#include <cstdint>

#include "model/problem_definition.h"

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

namespace quorlan {

// Nodes a calculation of the given request may lay out, counting the rows the
// problem's layout adds (problem_kind.h); a type without a kind adds none. Cheap;
// used to check the node cap and to decide whether a calculation is worth a
// progress dialog. Every factor fits 33 bits, so the product cannot overflow.
int64_t estimatedNodeCount(int32_t problemType, int32_t nx, int32_t nz, int32_t wellCount);
int64_t estimatedNodeCount(const ProblemDefinition& problem);

// The nodes times the work of each, saturating instead of overflowing: whether a
// calculation is worth a progress dialog.
int64_t estimatedWork(const ProblemDefinition& problem);

}  // namespace quorlan
