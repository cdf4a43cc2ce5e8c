// The rows of the wells problem's grid. Each well's stream function jumps across a
// cut from the well towards -x; rows are inserted 0.001 below and above each cut so
// that the picture can trace the stream function band by band and never across a
// cut.
#pragma once

#include "model/problem_state.h"

namespace quorlan {

// Sorts the wells by ascending y (stable), moving x and rate with each y, and
// derives wellRow and psiBandCutY from the current rows.
void sortWellsByY(ProblemState& state);

// The row work before the evaluation: removes rows within 0.0011 of a well's y,
// sorts the wells, inserts the row pairs beside the cuts and sets psiBandCount and
// psiBandEnd. Wells whose row pairs would overlap (y closer than about 0.002) share
// one pair, 0.001 below the lowest and above the highest of them. When fewer than
// two rows remain the rows are left as they are and resultNz says how many.
void adjustWellRows(ProblemState& state);

}  // namespace quorlan
