/*
 * Writes ages held in days as a comma-separated text, in years where that loses nothing, and reads
 * such a text back into days. The writer tests each figure in years with the same arithmetic as
 * the reader, so the two must be changed together.
 */
#include "forms/age_contours_text.h"

#include <cmath>

#include "forms/field_text.h"
#include "model/analysis_settings.h"
#include "model/number_text.h"
#include "forms/trimmed_text.h"

namespace quorlan {

namespace {


}  // namespace

std::string ageContoursText(const std::vector<float>& days) {
  std::string text;
  for (const float d : days) {
    const std::string years = text::formatG(d / kAgeDaysPerYear, 6);
    const std::optional<float> back = parseRealField(years);
    // Six digits in years are used only if they give back the very same float; otherwise the age
    // is written in days with nine digits, enough to tell any float from its neighbours.
    const bool inYears = back && static_cast<float>(*back * kAgeDaysPerYear) == d;
    text += (text.empty() ? "" : ", ") + (inYears ? years : text::formatG(d, 9) + "d");
  }
  return text;
}

std::variant<std::vector<float>, std::string> readAgeContours(std::string_view text) {
  std::vector<float> days;
  if (trimmedBlanks(text).empty()) return days;  // no contours
  size_t start = 0;
  for (;;) {
    // Without a further comma the entry runs to the end of the text, and comma == text.size() then
    // ends the loop.
    const size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view given = trimmedBlanks(text.substr(start, comma - start));
    std::string_view number = given;
    const bool inDays = !number.empty() && (number.back() == 'd' || number.back() == 'D');
    if (inDays) number.remove_suffix(1);
    const std::optional<float> value = parseRealField(number);
    const double age = value ? (inDays ? *value : *value * kAgeDaysPerYear) : 0.0;
    // Written as !(age > 0.0) so that NaN is refused as well; the finite test is on the float
    // because that is what is stored.
    if (!value || !(age > 0.0) || !std::isfinite(static_cast<float>(age)))
      return "Age contours: entry " + std::to_string(days.size() + 1) +
             " is not an age above 0 in years (or in days, ending in d); separate ages by commas.";
    days.push_back(static_cast<float>(age));
    // Tested after the push, so exactly kMaxIsochrones ages are accepted and the next one is
    // refused.
    if (days.size() > AnalysisSettings::kMaxIsochrones)
      return "Age contours: at most " + std::to_string(AnalysisSettings::kMaxIsochrones) + " ages.";
    if (comma == text.size()) return days;
    start = comma + 1;
  }
}

}  // namespace quorlan
