// Text the forms read, without the blanks around it.
#pragma once

#include <string_view>

namespace quorlan {

// Without the spaces and tabs around it.
inline std::string_view trimmedBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace quorlan
