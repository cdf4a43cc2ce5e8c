/*
 * Turns numbers into field texts and field texts back into numbers. The three parsers share one
 * path: skip leading blanks, scan one decimal number, refuse anything but blanks after it, then
 * check the range before narrowing. They differ in how they treat zero and empty text.
 */
#include "forms/field_text.h"

#include <cmath>
#include <limits>

#include "model/number_text.h"

namespace quorlan {

namespace {

bool isBlankOrTab(char c) {
  return c == ' ' || c == '\t';
}

size_t skipBlanks(std::string_view text, size_t pos) {
  while (pos < text.size() && isBlankOrTab(text[pos])) ++pos;
  return pos;
}

// Must pass before the cast to float, which is undefined for a double out of range. 3.5e38 is
// refused; 1e-50 passes and becomes 0.
bool fitsFloat(double value) {
  return std::isfinite(value) && std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max());
}

}  // namespace

const char* conversionMessage(FieldKind kind) {
  return kind == FieldKind::Real ? kPleaseEnterNumber : kPleaseEnterInteger;
}

std::string formatRealField(float value) {
  // Six digits can lose precision: 1234567 is shown as 1.23457e+006 and reads back as 1234570.
  return text::formatG(value, 6);
}

std::string formatIntegerField(int32_t value) {
  return text::formatD(value);
}

std::optional<float> parseRealField(std::string_view textIn) {
  const size_t start = skipBlanks(textIn, 0);
  const std::string_view rest = textIn.substr(start);
  const text::ScannedReal scanned = text::scanDecimalReal(rest);
  // Zero is taken only when written with a leading 0: "", "-", "." and "-0" are refused.
  if (scanned.value == 0.0 && (rest.empty() || rest.front() != '0')) return std::nullopt;
  if (scanned.length == 0) return std::nullopt;
  // The scanned length counts from rest, not from textIn. "12 " passes, "12 m" does not.
  if (skipBlanks(rest, scanned.length) != rest.size()) return std::nullopt;
  if (!fitsFloat(scanned.value)) return std::nullopt;
  return static_cast<float>(scanned.value);
}

std::optional<int32_t> parseIntegerField(std::string_view textIn) {
  const size_t start = skipBlanks(textIn, 0);
  const std::string_view rest = textIn.substr(start);
  const text::ScannedInteger scanned = text::scanDecimalInteger(rest);
  if (scanned.length == 0 || scanned.overflow) return std::nullopt;
  // A scanned length above 0 guarantees that rest has a first character.
  if (scanned.value == 0 && rest.front() != '0') return std::nullopt;
  if (skipBlanks(rest, scanned.length) != rest.size()) return std::nullopt;
  if (scanned.value < std::numeric_limits<int32_t>::min() ||
      scanned.value > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(scanned.value);
}

std::optional<float> parseCellNumber(std::string_view textIn) {
  const size_t start = skipBlanks(textIn, 0);
  if (start == textIn.size()) return 0.0f;  // an empty cell has always meant 0
  const text::ScannedReal scanned = text::scanDecimalReal(textIn.substr(start));
  if (scanned.length == 0) return std::nullopt;
  // Here the position is in textIn, so start is added. With no rule about a leading 0, "-0" is
  // accepted.
  if (skipBlanks(textIn, start + scanned.length) != textIn.size()) return std::nullopt;
  if (!fitsFloat(scanned.value)) return std::nullopt;
  return static_cast<float>(scanned.value);
}

}  // namespace quorlan
