// The changes of the problem's lists that keep every list the document file
// writes at least as long as its count.
#pragma once

#include <cstdint>
#include <vector>

#include "model/problem_state.h"

namespace quorlan {

// Growing appends wells at the origin with rate 0; shrinking drops the last ones.
// wellRow keeps n + 1 entries and psiBandCutY n, neither fewer than psiBandCount.
// A negative n changes nothing.
void changeWellCount(ProblemState& state, int32_t n);
// Growing copies the last segment (the domain length and slope 0 when there is
// none); shrinking drops the last ones. An n below 1 changes nothing.
void changeSlopeCount(ProblemState& state, int32_t n);

// The wells or segments replaced as a whole, through the count changes above.
void replaceWells(ProblemState& state, const std::vector<Well>& wells);
void replaceSegments(ProblemState& state, const std::vector<Segment>& segments);

}  // namespace quorlan
