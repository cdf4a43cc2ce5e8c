/*
 * Checks a varied setting's text byte by byte, so a UTF-8 letter outside ASCII is refused too.
 */
#include "model/uncertainty_settings.h"

#include <algorithm>

namespace quorlan {

bool variedSettingText(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u > ' ' && u < 127 && c != ';' && c != '=';
  });
}

}  // namespace quorlan
