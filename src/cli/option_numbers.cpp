/*
 * Cuts an option's value at its commas and reads the pieces as reals, giving either the complete
 * list or nothing.
 */
#include "cli/option_numbers.h"

#include "forms/field_text.h"

namespace quorlan::cli {

// The parts are views into the text, which must outlive them. Empty parts are kept: "10,,30" gives
// three, and "10," gives two.
std::vector<std::string_view> splitAtCommas(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
}

std::optional<std::vector<float>> parseRealList(std::string_view text, size_t count) {
  const std::vector<std::string_view> parts = splitAtCommas(text);
  // Checked before any number is read, so a surplus or missing comma is refused.
  if (parts.size() != count) return std::nullopt;
  std::vector<float> values;
  for (std::string_view part : parts) {
    const std::optional<float> value = parseRealField(part);
    if (!value) return std::nullopt;
    values.push_back(*value);
  }
  return values;
}

}  // namespace quorlan::cli
