// The rows of the wells problem's grid. Each well's stream function jumps across a
// cut from the well towards -x; rows are inserted 0.001 below and above each cut so
// that the picture can trace the stream function band by band and never across a
// cut.
#pragma once

#include <cstdint>
#include <vector>

#include "model/problem_definition.h"
#include "solvers/grid_layout.h"

namespace quorlan {

// The wells by ascending y, equal ys keeping their order (a stable insertion
// sort): entry k is the index of the k-th well.
std::vector<int32_t> wellOrderByY(const std::vector<Well>& wells);

// The row work after the evenly spaced layout: removes rows within 0.0011 of a
// well's y, orders the wells by y (wellOrder, with wellRow and psiBandCutY from the
// rows that remain), inserts the row pairs beside the cuts and sets the bands.
// Wells whose row pairs would overlap (y closer than about 0.002) share one pair,
// 0.001 below the lowest and above the highest of them. When fewer than two rows
// remain they are left as they are.
void layOutWellRows(const ProblemDefinition& problem, GridLayout& layout);

}  // namespace quorlan
