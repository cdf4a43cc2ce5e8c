// The number forms and words the report's lines share, for the report and the
// kinds' own lines (src/kinds/<kind>/output/).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "model/number_text.h"
#include "model/problem_state.h"

namespace quorlan::report_text {

inline constexpr std::string_view kMeters = "Meters";
inline constexpr std::string_view kRateUnit = "Cubic Meters Per Day";

// An entry of a list that may be shorter than its count: 0 beyond its end.
template <typename T>
T entryOr0(const std::vector<T>& list, int64_t index) {
  return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : T{};
}

inline std::string f(double value, int precision) {
  return text::formatF(value, precision, 10);
}
inline std::string d(int64_t value) {
  return text::formatD(value, 10);
}
// The analysis block's "%12.3e".
inline std::string e(double value) {
  return text::formatE(value, 3, 12);
}

// The heading every section's lines follow.
inline void writeSectionHeading(std::ostream& out) {
  out << "         REPORT FOR THE CALCULATION OF SREAMLINES AND EQUIPOTENTIALS\n\n";
}

// The homogeneous sections' depth and length.
inline void writeDepthAndLength(const ProblemState& s, std::ostream& out) {
  out << "Depth of flow domian: " << f(s.problem.domainDepth, 2) << ' ' << kMeters << " \n\n";
  out << "Length of flow domian: " << f(s.problem.domainLength, 2) << ' ' << kMeters << " \n\n";
}

}  // namespace quorlan::report_text
