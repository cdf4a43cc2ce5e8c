// The first steps of a calculation, before the solution runs: the extent of the
// problem, the grid laid out for nx by nz with evenly spaced coordinates, then the
// rows the problem's kind lays out itself (the layers, the rows beside the wells).
#pragma once

#include "model/problem_state.h"

namespace quorlan {

// The extent of the computed domain: the wells rectangle for plan types; 0 to L by
// 0 to D for sections, where the layered problem's D is the sum of its layers
// (stored in domainDepth too).
void setProblemExtent(ProblemState& state);

// Coordinates evenly spaced over the result's extent for nx by nz nodes, the grids
// laid out anew when their size changes.
void layOutEvenlySpacedGrid(ProblemState& state);

// All of it, as a calculation does: extremes reset, extent, evenly spaced grid,
// then the kind's own rows.
void layOutGridForSolution(ProblemState& state);

}  // namespace quorlan
