// The start problem of a type, calculated: what a user has after choosing the
// type and pressing calculate. `edit` changes the start problem first. The calling
// test fails when the calculation is refused.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "model/problem_state.h"
#include "solvers/calculate.h"

namespace quorlan::testing {

inline ProblemState calculated(int32_t problemType, const std::function<void(ProblemState&)>& edit = {},
                               const CalculationOptions& options = {}) {
  ProblemState state;
  state.problem.problemType = problemType;
  if (edit) edit(state);
  const auto refusal = calculate(state, options);
  EXPECT_FALSE(refusal.has_value()) << *refusal;
  return state;
}

}  // namespace quorlan::testing
