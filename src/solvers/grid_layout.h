// The grid a calculation or a zoomed window evaluates its solution on, laid out
// from the problem's definition as a value: the extent, evenly spaced columns and
// rows, then the rows the problem's kind lays out itself (the layers, the rows
// beside the wells). Laying out reads the definition and changes nothing.
//
// Documents, reports and scripts have always seen the problem as a calculation
// leaves it: its wells sorted by y, nz raised to the rows the layers need, the
// layered depth summed. That is one step of its own, storeAsCalculated, which the
// fronts apply where such a problem is kept; the layout hands it the order.
#pragma once

#include <cstdint>
#include <vector>

#include "model/problem_state.h"
#include "model/world_rect.h"

namespace quorlan {

struct GridLayout {
  WorldRect extent;           // as the coordinates were laid out from it (rounded to float)
  std::vector<float> xs;      // the columns
  std::vector<float> zs;      // the rows, ascending (plan: y); fewer than 2 when the wells took them
  int32_t requestedRows = 0;  // nz as the layout takes the request (the layers raise it to 9)
  // Layered problem: the layer of each row (1 top, 2 middle, 3 bottom); empty otherwise.
  std::vector<int8_t> rowLayers;

  // Wells problem. Entry k of wellOrder is the definition's index of the k-th well
  // by ascending y (stable); empty for the other kinds.
  std::vector<int32_t> wellOrder;
  // The stream function's bands (see FlowResult::psiBandEnd); psiBandCount 0 when
  // the kind traces no bands of its own (and keeps no wells' rows).
  int32_t psiBandCount = 0;
  std::vector<int32_t> psiBandEnd;
  // Per sorted well, what the document keeps: 2 + the interval holding it, and its y,
  // compacted to the wells within the rows (the last of each interval) first.
  std::vector<int32_t> wellRow;
  std::vector<float> psiBandCutY;
};

// The extent of the computed domain: the wells rectangle for plan types; 0 to L by
// 0 to D for sections, where the layered problem's D is the sum of its layers.
WorldRect problemExtent(const ProblemDefinition& problem);

// The calculation's grid over `extent`, nx by nz before the kind's rows.
GridLayout layOut(const ProblemDefinition& problem, const WorldRect& extent, int32_t nx, int32_t nz);

// A zoomed window's grid over `visible`: as a calculation lays it out, except that
// the layered problem keeps its evenly spaced rows, each row's layer taken from its z.
GridLayout layOutWindow(const ProblemDefinition& problem, const WorldRect& visible, int32_t nx, int32_t nz);

// The compatibility step: the problem as a calculation with this layout has always
// left it (the wells in wellOrder, nz as requestedRows, the layered depth summed).
// Applying it twice changes nothing more.
void storeAsCalculated(ProblemDefinition& problem, const GridLayout& layout);

// A copy of the problem with storeAsCalculated applied: what the solution and the
// results' fingerprint are made from.
ProblemDefinition asCalculated(const ProblemDefinition& problem, const GridLayout& layout);

// The problem as a calculation hands it to its solution, without laying out a
// grid: the wells problem's wells in the order by y (the order its terms are
// summed in), the layered depth summed. A point then gets a node's bits.
ProblemDefinition solvedDefinition(const ProblemDefinition& problem);

// The layout taken into a result: its extent, coordinates and counts, the grids
// laid out anew for its size (zeros), and the wells' bands and rows; lists the
// layout has nothing for keep what they held.
void installLayout(const GridLayout& layout, FlowResult& result, FileOnlyFields& fileOnly);

}  // namespace quorlan
