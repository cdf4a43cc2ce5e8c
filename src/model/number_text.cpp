/*
 * Writes numbers in printf-like forms with exponents of three digits or more, and scans decimal
 * numbers from the front of a text. Writers get their digits from the fallback conversions, then
 * widen the exponent and pad. Scanners walk the syntax themselves and report how many characters
 * they used, so a caller can go on from there; a length of 0 means no number was found.
 */
#include "model/number_text.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "model/std_fallbacks.h"

namespace quorlan::text {

namespace {

bool isBlank(char c) {
  // isspace is undefined for negative values, which a plain char above 127 may be; hence the cast.
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string pad(std::string body, int width, bool leftAlign) {
  // The width is a minimum: a longer body is returned whole, never cut.
  if (width > 0 && static_cast<int>(body.size()) < width) {
    const std::string fill(static_cast<size_t>(width) - body.size(), ' ');
    body = leftAlign ? body + fill : fill + body;
  }
  return body;
}

// to_chars writes exponents with at least two digits; the program's texts use three.
std::string widenExponent(std::string body) {
  const size_t e = body.find('e');
  // e + 2 skips the letter and its sign, so "2e-05" becomes "2e-005"; texts without an exponent,
  // such as "inf", pass through unchanged.
  if (e == std::string::npos || e + 2 >= body.size()) return body;
  const size_t digits = body.size() - (e + 2);
  if (digits < 3) body.insert(e + 2, 3 - digits, '0');
  return body;
}

std::string chars(double value, std::chars_format format, int precision) {
  return fallback::toChars(value, format, precision);
}

}  // namespace

std::string formatE(double value, int precision, int width, bool leftAlign) {
  return pad(widenExponent(chars(value, std::chars_format::scientific, precision)), width, leftAlign);
}

std::string formatF(double value, int precision, int width, bool leftAlign) {
  return pad(chars(value, std::chars_format::fixed, precision), width, leftAlign);
}

std::string formatG(double value, int precision) {
  // As in printf's %g, a precision of 0 counts as 1.
  return widenExponent(chars(value, std::chars_format::general, precision == 0 ? 1 : precision));
}

std::string formatD(int64_t value, int width, bool leftAlign) {
  return pad(std::to_string(value), width, leftAlign);
}

ScannedReal scanDecimalReal(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size() && isBlank(text[pos])) ++pos;
  const size_t start = pos;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  const size_t mantissaStart = pos;
  size_t mantissaDigits = 0;
  while (pos < text.size() && isDigit(text[pos])) ++pos, ++mantissaDigits;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    while (pos < text.size() && isDigit(text[pos])) ++pos, ++mantissaDigits;
  }
  // Digits on either side of the point will do, so "5." and ".5" are numbers, but "." or a lone
  // sign is not.
  if (mantissaDigits == 0) return {};
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    // The exponent is tried with a second position and taken only if a digit follows; "2em" thus
    // reads as 2 with length 1, leaving "em" to the caller.
    size_t exp = pos + 1;
    if (exp < text.size() && (text[exp] == '+' || text[exp] == '-')) ++exp;
    if (exp < text.size() && isDigit(text[exp])) {
      while (exp < text.size() && isDigit(text[exp])) ++exp;
      pos = exp;
    }
  }
  // from_chars takes no leading '+' and is locale-independent.
  double magnitude = 0.0;
  const char* first = text.data() + mantissaStart;
  const char* last = text.data() + pos;
  const auto result = fallback::fromChars(first, last, magnitude);
  if (result.ec == std::errc::result_out_of_range) {
    // Like strtod: overflow gives infinity, underflow gives zero.
    bool nonzero = false;
    for (const char* c = first; c != last && *c != 'e' && *c != 'E'; ++c)
      nonzero = nonzero || (isDigit(*c) && *c != '0');
    const char* e = first;
    while (e != last && *e != 'e' && *e != 'E') ++e;
    const bool negativeExponent = e != last && e + 1 != last && e[1] == '-';
    magnitude = (nonzero && !negativeExponent) ? std::numeric_limits<double>::infinity() : 0.0;
  }
  // The sign was kept out of the conversion and is applied here, so "-0" gives negative zero.
  const bool negative = text[start] == '-';
  return {negative ? -magnitude : magnitude, pos};
}

ScannedInteger scanDecimalInteger(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size() && isBlank(text[pos])) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  const size_t digitsStart = pos;
  ScannedInteger out;
  uint64_t magnitude = 0;
  // The negative side reaches one further: 9223372036854775808 fits only with a minus sign.
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  while (pos < text.size() && isDigit(text[pos])) {
    const uint64_t digit = static_cast<uint64_t>(text[pos] - '0');
    // Testing before multiplying keeps the magnitude from wrapping. After an overflow the loop
    // still runs on, so that length covers all the digits, while value stays 0.
    if (magnitude > (limit - digit) / 10)
      out.overflow = true;
    else
      magnitude = magnitude * 10 + digit;
    ++pos;
  }
  if (pos == digitsStart) return {};
  out.length = pos;
  if (!out.overflow) {
    // Subtracting in unsigned arithmetic also yields the lowest int64_t, whose magnitude has no
    // positive int64_t.
    out.value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  }
  return out;
}

std::optional<float> roundedToFloat(double value) {
  constexpr float kLargest = std::numeric_limits<float>::max();
  // The largest float plus 2^103, half the step of 2^104 between floats at that size; from here on
  // rounding would give infinity.
  constexpr double kOverflow = 0x1.fffffep127 + 0x1p103;
  if (!std::isfinite(value) || std::fabs(value) >= kOverflow) return std::nullopt;
  if (std::fabs(value) > kLargest) return value > 0 ? kLargest : -kLargest;
  return static_cast<float>(value);
}

}  // namespace quorlan::text
