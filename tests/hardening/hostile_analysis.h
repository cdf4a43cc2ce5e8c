// The analysis of a calculated hostile case: refused with a message, or pathlines
// that are finite, stay inside the domain, end for a reason within the step
// limit, budget figures and zones that are finite, and the same results on one
// and on several threads.
#pragma once

#include <cstdint>
#include <string>

#include "model/problem_state.h"

namespace quorlan::hardening {

// What is wrong with the analysis of the state's problem, or an empty string.
// `index` picks which of the costlier parts (budget, zones) this case runs.
std::string analysisProblem(const ProblemState& state, int64_t index);

}  // namespace quorlan::hardening
