// Seeded random parameter sets for one problem type, with what a correct
// calculation must do with each: zeros, negatives, huge, tiny and non-finite
// magnitudes, inverted and empty extents, grids below two nodes or beyond the
// node cap, wells on nodes, on the plan's edges, outside it, coincident or
// closer than 0.002 in y, many segments, and hostile display choices.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "model/problem_state.h"

namespace quorlan::hardening {

struct HostileCase {
  ProblemState state;
  // Every value came from the usual range of its field: the calculation must succeed.
  bool typical = true;
  // Why the calculation must be refused; empty when it may compute.
  std::string mustRefuse;
  // Worker threads for the calculation (results do not depend on it).
  int threads = 1;
};

// The same seed always gives the same case.
HostileCase makeHostileCase(int32_t problemType, uint64_t seed);

// Changes what the drawing reads after a calculation, as the display forms or a
// hostile document could: display scales, shown items, level lists and band ends
// (lists stay at least as long as their counts).
void scrambleDisplay(ProblemState& state, std::mt19937_64& random);

// Mixes a seed so neighbouring case numbers give unrelated streams.
uint64_t mixSeed(uint64_t value);

}  // namespace quorlan::hardening
