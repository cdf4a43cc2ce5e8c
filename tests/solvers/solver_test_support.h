// Small helpers shared by the solver tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/problem_state.h"
#include "solvers/calculate.h"

namespace quorlan::testing {

// The start state with the given problem type, changed by `edit`, then calculated;
// the test fails when the calculation is refused.
inline ProblemState calculated(int problemType, const std::function<void(ProblemState&)>& edit = {},
                               const CalculationOptions& options = {}) {
  ProblemState state;
  state.problemType = problemType;
  if (edit) edit(state);
  const auto refusal = calculate(state, options);
  EXPECT_FALSE(refusal.has_value()) << *refusal;
  return state;
}

inline float headAt(const ProblemState& s, int i, int j) {
  return s.headGrid[static_cast<size_t>(j) + static_cast<size_t>(i) * s.resultNz];
}
inline float psiAt(const ProblemState& s, int i, int j) {
  return s.psiGrid[static_cast<size_t>(j) + static_cast<size_t>(i) * s.resultNz];
}

// Resizes the grid as a form does when the user enters a new size.
inline void setGrid(ProblemState& s, int nx, int nz) {
  s.nx = nx;
  s.nz = nz;
  resizeGrids(s, nx, nz);
}

inline void setWells(ProblemState& s, const std::vector<std::array<float, 3>>& wells) {
  s.wellCount = static_cast<int32_t>(wells.size());
  s.wellX.clear();
  s.wellY.clear();
  s.wellRate.clear();
  for (const auto& w : wells) {
    s.wellX.push_back(w[0]);
    s.wellY.push_back(w[1]);
    s.wellRate.push_back(w[2]);
  }
  ensureAtLeast(s.wellRow, s.wellCount);
  ensureAtLeast(s.psiBandCutY, s.wellCount);
}

inline void setSegments(ProblemState& s, const std::vector<std::array<float, 2>>& segments) {
  s.slopeCount = static_cast<int32_t>(segments.size());
  s.segmentLengths.clear();
  s.segmentSlopes.clear();
  for (const auto& seg : segments) {
    s.segmentLengths.push_back(seg[0]);
    s.segmentSlopes.push_back(seg[1]);
  }
}

}  // namespace quorlan::testing
