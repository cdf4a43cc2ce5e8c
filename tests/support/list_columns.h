// The wells and segments of a problem column by column, as the tables show them,
// so that a test can compare one column with a list.
#pragma once

#include <vector>

#include "model/problem_state.h"

namespace quorlan {

template <typename Item, typename Member>
std::vector<float> column(const std::vector<Item>& items, Member member) {
  std::vector<float> values;
  for (const Item& item : items) values.push_back(item.*member);
  return values;
}

inline std::vector<float> wellXs(const ProblemState& s) {
  return column(s.problem.wells, &Well::x);
}
inline std::vector<float> wellYs(const ProblemState& s) {
  return column(s.problem.wells, &Well::y);
}
inline std::vector<float> wellRates(const ProblemState& s) {
  return column(s.problem.wells, &Well::rate);
}
inline std::vector<float> segmentEnds(const ProblemState& s) {
  return column(s.problem.segments, &Segment::xEnd);
}
inline std::vector<float> segmentSlopes(const ProblemState& s) {
  return column(s.problem.segments, &Segment::slope);
}

}  // namespace quorlan
