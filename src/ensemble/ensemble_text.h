// The words the ensemble's texts are parsed from and its numbers shown in.
#pragma once

#include <string>
#include <string_view>

#include "model/std_fallbacks.h"

namespace quorlan::ensemble {

// Without the spaces around it.
inline std::string_view trimmedSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The shortest text that reads back as the same double.
inline std::string shortestText(double value) {
  return fallback::toCharsShortest(value);
}

}  // namespace quorlan::ensemble
