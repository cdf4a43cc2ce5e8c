/*
 * Changes the number of wells or segments and keeps the lists that depend on it long enough.
 * Replacing a whole list sets the count first, then copies the values.
 */
#include "model/problem_lists.h"

#include <algorithm>

namespace quorlan {

namespace {

template <typename T>
void resizeNotBelow(std::vector<T>& list, int64_t size, int64_t floor) {
  list.resize(static_cast<size_t>(std::max<int64_t>({size, floor, 0})));
}

}  // namespace

void changeWellCount(ProblemState& s, int32_t n) {
  if (n == s.problem.wellCount() || n < 0) return;
  s.problem.wells.resize(static_cast<size_t>(n));
  // The document file writes psiBandCount entries of these two, whatever the well count.
  resizeNotBelow(s.fileOnly.psiBandCutY, n, s.result.psiBandCount);
  // With 2 wells and a psiBandCount of 5, wellRow keeps 5 entries, not 3.
  resizeNotBelow(s.fileOnly.wellRow, static_cast<int64_t>(n) + 1, s.result.psiBandCount);
}

void changeSlopeCount(ProblemState& s, int32_t n) {
  if (n == s.problem.slopeCount() || n < 1) return;
  std::vector<Segment>& segments = s.problem.segments;
  const Segment last = segments.empty() ? Segment{s.problem.domainLength, 0.0f} : segments.back();
  segments.resize(static_cast<size_t>(n), last);
}

void replaceWells(ProblemState& state, const std::vector<Well>& wells) {
  changeWellCount(state, static_cast<int32_t>(wells.size()));
  // Needed even when the count is unchanged, where changeWellCount returns without touching
  // anything.
  state.problem.wells = wells;
}

void replaceSegments(ProblemState& state, const std::vector<Segment>& segments) {
  changeSlopeCount(state, static_cast<int32_t>(segments.size()));
  // An empty list leaves the segments as they were, matching changeSlopeCount, which ignores 0.
  if (!segments.empty()) state.problem.segments = segments;
}

}  // namespace quorlan
