// Small helpers shared by the solver tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/problem_state.h"
#include "solvers/calculate.h"
#include "solvers/grid_layout.h"
#include "support/calculated_start_problem.h"

namespace quorlan::testing {

inline float headAt(const ProblemState& s, int i, int j) {
  return s.result.headGrid[static_cast<size_t>(j) + static_cast<size_t>(i) * s.result.resultNz];
}
inline float psiAt(const ProblemState& s, int i, int j) {
  return s.result.psiGrid[static_cast<size_t>(j) + static_cast<size_t>(i) * s.result.resultNz];
}

// Resizes the grid as a form does when the user enters a new size.
inline void setGrid(ProblemState& s, int nx, int nz) {
  s.problem.nx = nx;
  s.problem.nz = nz;
  resizeGrids(s, nx, nz);
}

inline void setWells(ProblemState& s, const std::vector<std::array<float, 3>>& wells) {
  s.problem.wells.clear();
  for (const auto& w : wells) s.problem.wells.push_back(Well{w[0], w[1], w[2]});
  ensureAtLeast(s.fileOnly.wellRow, s.problem.wellCount());
  ensureAtLeast(s.fileOnly.psiBandCutY, s.problem.wellCount());
}

// The state laid out as a calculation lays it out before its solution runs: the
// layout taken into the result and the definition stored as calculated.
inline void applyLayout(ProblemState& s, const GridLayout& layout) {
  installLayout(layout, s.result, s.fileOnly);
  storeAsCalculated(s.problem, layout);
}
inline void layOutForSolution(ProblemState& s) {
  applyLayout(s, layOut(s.problem, problemExtent(s.problem), s.problem.nx, s.problem.nz));
}

inline void setSegments(ProblemState& s, const std::vector<std::array<float, 2>>& segments) {
  s.problem.segments.clear();
  for (const auto& seg : segments) s.problem.segments.push_back(Segment{seg[0], seg[1]});
}

}  // namespace quorlan::testing
