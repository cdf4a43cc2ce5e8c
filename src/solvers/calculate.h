// The calculation command: lays out the grid of the current problem, runs its
// solution, finds the extremes and derives the default contour levels.
//
// The work is done on a copy of the state; the caller's state changes only when
// the whole calculation succeeded, so a refused or cancelled calculation leaves
// parameters, results and levels exactly as they were.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/problem_state.h"
#include "solvers/calculation_options.h"

namespace quorlan {

// Runs the calculation of the current problem. On success returns std::nullopt and
// the state holds the new results. On refusal returns a message naming the
// parameter and what is wrong, and the state is exactly as before.
std::optional<std::string> calculate(ProblemState& state, const CalculationOptions& options = {});

}  // namespace quorlan
