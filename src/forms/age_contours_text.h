// The age contours as the Display dialog shows and reads them: ages in years
// separated by commas, a value ending in d in days (as --age-contours takes
// them); stored in days (AnalysisSettings::ageContours).
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorlan {

inline constexpr double kAgeDaysPerYear = 365.25;

// "10, 100, 365d": each age in years when that reads back as the stored days,
// else in days.
std::string ageContoursText(const std::vector<float>& days);

// The ages in days, or the refusal naming what is wrong. Empty text: no contours.
std::variant<std::vector<float>, std::string> readAgeContours(std::string_view text);

}  // namespace quorlan
