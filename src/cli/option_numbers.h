// Lists of numbers in option values (--well X,Y,RATE, layerThickness=10,20,30),
// each number read as a parameter form reads a field (forms/field_text.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorlan::cli {

// Splits "a,b,c" at every comma; an empty text gives one empty part.
std::vector<std::string_view> splitAtCommas(std::string_view text);

// Reads exactly `count` comma-separated reals, or nothing when a part is not a
// number or the number of parts differs.
std::optional<std::vector<float>> parseRealList(std::string_view text, size_t count);

// Whether a list of option names holds the name.
inline bool listed(auto const& list, std::string_view name) {
  for (std::string_view entry : list)
    if (entry == name) return true;
  return false;
}

}  // namespace quorlan::cli
