#include "model/std_fallbacks.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

// libc++ before 17 lacks floating-point to_chars and from_chars (libstdc++ has them).
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
#define QUORLAN_FLOAT_CHARCONV 0
#else
#define QUORLAN_FLOAT_CHARCONV 1
#endif

namespace quorlan::fallback {

namespace {

std::string printed(const char* format, int precision, double value) {
  const int size = std::snprintf(nullptr, 0, format, precision, value);
  std::string text(static_cast<size_t>(size > 0 ? size : 0), '\0');
  std::snprintf(text.data(), text.size() + 1, format, precision, value);
  return text;
}

}  // namespace

namespace printf_forms {

// The standard defines these forms by printf's %e, %f and %g in the C locale.
std::string toChars(double value, std::chars_format format, int precision) {
  switch (format) {
    case std::chars_format::scientific:
      return printed("%.*e", precision, value);
    case std::chars_format::fixed:
      return printed("%.*f", precision, value);
    default:
      return printed("%.*g", precision, value);
  }
}

std::string toCharsShortest(float value) {
  const std::string sign = std::signbit(value) ? "-" : "";
  if (std::isnan(value)) return sign + "nan";
  if (std::isinf(value)) return sign + "inf";
  // The nearest decimal of each length in turn: the first that reads back is the
  // shortest, and the nearest of that length.
  const float magnitude = std::fabs(value);
  std::string scientific;
  for (int digits = 1; digits <= 9; ++digits) {
    scientific = printed("%.*e", digits - 1, static_cast<double>(magnitude));
    if (std::strtof(scientific.c_str(), nullptr) == magnitude) break;
  }
  const size_t e = scientific.find('e');
  std::string mantissa;
  for (size_t i = 0; i < e; ++i)
    if (scientific[i] != '.') mantissa += scientific[i];
  const int exponent = std::atoi(scientific.c_str() + e + 1);
  const int length = static_cast<int>(mantissa.size());
  std::string fixed;
  if (exponent >= 0) {
    // An integer as long as its digits: every text of that length reads back, so
    // the nearest, the exact one, is taken.
    if (length <= exponent + 1)
      fixed = printed("%.*f", 0, static_cast<double>(magnitude));
    else
      fixed = mantissa.substr(0, static_cast<size_t>(exponent + 1)) + "." +
              mantissa.substr(static_cast<size_t>(exponent + 1));
  } else {
    fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + mantissa;
  }
  // to_chars takes the shorter of the two, fixed on a tie.
  return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

std::from_chars_result fromChars(const char* first, const char* last, double& value) {
  const std::string text(first, last);
  char* end = nullptr;
  const double read = std::strtod(text.c_str(), &end);
  const char* ptr = first + (end - text.c_str());
  if (ptr == first) return {first, std::errc::invalid_argument};
  bool nonzero = false;
  for (const char* c = first; c != ptr && *c != 'e' && *c != 'E'; ++c) nonzero = nonzero || (*c >= '1' && *c <= '9');
  // Out of range as from_chars says it: too large for a double, or so small it is 0.
  if (std::isinf(read) || (read == 0.0 && nonzero)) return {ptr, std::errc::result_out_of_range};
  value = read;
  return {ptr, std::errc{}};
}

}  // namespace printf_forms

std::string toChars(double value, std::chars_format format, int precision) {
#if QUORLAN_FLOAT_CHARCONV
  char buffer[512];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
  return std::string(buffer, result.ptr);
#else
  return printf_forms::toChars(value, format, precision);
#endif
}

std::string toCharsShortest(float value) {
#if QUORLAN_FLOAT_CHARCONV
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
#else
  return printf_forms::toCharsShortest(value);
#endif
}

std::from_chars_result fromChars(const char* first, const char* last, double& value) {
#if QUORLAN_FLOAT_CHARCONV
  return std::from_chars(first, last, value, std::chars_format::general);
#else
  return printf_forms::fromChars(first, last, value);
#endif
}

}  // namespace quorlan::fallback
