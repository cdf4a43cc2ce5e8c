#include "model/std_fallbacks.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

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

// The number of significant digits that likely reads back as `magnitude`, found
// with double arithmetic (fast, and only a guess: the caller checks it exactly).
int likelyShortestDigits(float magnitude) {
  const double x = magnitude;
  const int firstDigit = static_cast<int>(std::floor(std::log10(x)));
  for (int digits = 1; digits < 9; ++digits) {
    const int q = firstDigit - digits + 1;
    const double scale = std::pow(10.0, std::abs(q));
    const double d = std::nearbyint(q >= 0 ? x / scale : x * scale);
    const double candidate = q >= 0 ? d * scale : d / scale;
    // Beyond the largest float a cast would not be defined.
    if (candidate <= std::numeric_limits<float>::max() && static_cast<float>(candidate) == magnitude) return digits;
  }
  return 9;
}

using Wide = unsigned __int128;

// 5^k for k = 0 to 40 and 10^i for i = 0 to 38, as 128-bit integers.
Wide powerOf(unsigned base, int exponent) {
  Wide power = 1;
  for (int i = 0; i < exponent; ++i) power *= base;
  return power;
}

const Wide& powerOfFive(int k) {
  static const auto table = [] {
    std::array<Wide, 41> powers{};
    for (int i = 0; i <= 40; ++i) powers[static_cast<size_t>(i)] = powerOf(5, i);
    return powers;
  }();
  return table[static_cast<size_t>(k)];
}

const Wide& powerOfTen(int i) {
  static const auto table = [] {
    std::array<Wide, 39> powers{};
    for (int j = 0; j <= 38; ++j) powers[static_cast<size_t>(j)] = powerOf(10, j);
    return powers;
  }();
  return table[static_cast<size_t>(i)];
}

// Writes the decimal digits of n > 0, most significant first, into `out` (room
// for 40) and gives their count. 128-bit division is a library call in
// WebAssembly, so n is cut into 19-digit pieces (at most two such divisions)
// and each piece written with 64-bit arithmetic.
int decimalDigits(Wide n, char* out) {
  constexpr uint64_t kPiece = 10000000000000000000ull;  // 10^19
  uint64_t pieces[2] = {0, 0};
  int count = 0;
  while (n >= kPiece) {
    const Wide quotient = n / kPiece;
    pieces[count++] = static_cast<uint64_t>(n - quotient * kPiece);
    n = quotient;
  }
  char* end = std::to_chars(out, out + 40, static_cast<uint64_t>(n)).ptr;
  while (count > 0) {
    uint64_t piece = pieces[--count];
    for (int i = 18; i >= 0; --i) {
      end[i] = static_cast<char>('0' + piece % 10);
      piece /= 10;
    }
    end += 19;
  }
  return static_cast<int>(end - out);
}

// The shortest digits of a float: at most nine, no trailing zeros but the first.
struct Digits {
  char text[10];
  int length = 0;
};

// The shortest digits of a positive float m * 2^e whose exact decimal m * 5^k *
// 10^-k (k = -e) fits 128 bits, in integers alone: the nearest decimal of each
// length in turn (ties to even, as printf rounds) until one lies within the
// float's rounding interval (its bounds belong to it when m is even, as a reader
// rounds ties to even). Nothing outside that range. The exact value's digits are
// written once; each length rounds them by looking at the digits it drops.
bool exactShortest(float magnitude, Digits& mantissa, int& exponent) {
  int e2 = 0;
  const double fraction = std::frexp(static_cast<double>(magnitude), &e2);
  const auto m = static_cast<uint64_t>(std::ldexp(fraction, 24));  // 24 bits, e2 - 24 the exponent
  const int e = e2 - 24;
  if (magnitude < std::numeric_limits<float>::min() || e < -40 || e > 40) return false;
  // X = 4 * value * 10^k as an integer, and the bounds as the same multiples.
  const int k = e < 0 ? -e : 0;
  const Wide scale = e < 0 ? powerOfFive(k) : (Wide{1} << e);
  // The float below is nearer when m is the first of its binade (2^23).
  const Wide lower = (m == (uint64_t{1} << 23) ? 4 * Wide{m} - 1 : 4 * Wide{m} - 2) * scale;
  const Wide upper = (4 * Wide{m} + 2) * scale;
  const bool even = (m & 1) == 0;
  // The exact value N = m * scale, an integer of `length` digits.
  char exact[40];
  const int length = decimalDigits(Wide{m} * scale, exact);
  uint64_t leading = 0;  // N's first `digits` digits
  for (int digits = 1; digits <= 9 && digits <= length; ++digits) {
    leading = leading * 10 + static_cast<uint64_t>(exact[digits - 1] - '0');
    // Rounded to the nearest, ties to even: what is dropped against half a unit.
    bool up = false;
    if (digits < length) {
      const char first = exact[digits];
      bool more = false;
      for (int i = digits + 1; i < length && !more; ++i) more = exact[i] != '0';
      up = first > '5' || (first == '5' && (more || (leading & 1) != 0));
    }
    const uint64_t d = leading + (up ? 1 : 0);
    const Wide candidate = 4 * Wide{d} * powerOfTen(length - digits);
    const bool inside = even ? (candidate >= lower && candidate <= upper) : (candidate > lower && candidate < upper);
    if (!inside) continue;
    char text[24];
    const int textLength = static_cast<int>(std::to_chars(text, text + sizeof text, d).ptr - text);
    // Rounding up may carry into one more digit (9.99 -> 10.0).
    const int carried = textLength - digits;
    exponent = length - 1 - k + carried;
    mantissa.length = digits;
    std::memcpy(mantissa.text, text, static_cast<size_t>(digits));
    while (mantissa.length > 1 && mantissa.text[mantissa.length - 1] == '0') --mantissa.length;
    return true;
  }
  return false;
}

// The shortest digits d1 d2 ... with d1's decimal exponent as to_chars writes
// them: fixed or scientific, whichever is shorter (fixed on a tie), after `sign`.
std::string shortestText(bool negative, const Digits& mantissa, int exponent, float magnitude) {
  const int length = mantissa.length;
  const char* m = mantissa.text;
  char scientific[24];
  int s = 0;
  scientific[s++] = m[0];
  if (length > 1) {
    scientific[s++] = '.';
    for (int i = 1; i < length; ++i) scientific[s++] = m[i];
  }
  scientific[s++] = 'e';
  scientific[s++] = exponent < 0 ? '-' : '+';
  const int shown = exponent < 0 ? -exponent : exponent;
  if (shown < 10) scientific[s++] = '0';
  s = static_cast<int>(std::to_chars(scientific + s, scientific + sizeof scientific, shown).ptr - scientific);
  // Fixed: at most 9 digits and 45 zeros before them, or the integer printf writes.
  char fixed[64];
  int f = 0;
  if (exponent >= 0) {
    // An integer as long as its digits: every text of that length reads back, so
    // the nearest, the exact one, is taken (below 2^24 it is the padded digits).
    if (length <= exponent + 1) {
      if (!(magnitude < 16777216.0f)) {
        const std::string whole = printed("%.*f", 0, static_cast<double>(magnitude));
        const std::string shorter = whole.size() <= static_cast<size_t>(s) ? whole : std::string(scientific, static_cast<size_t>(s));
        return (negative ? "-" : "") + shorter;
      }
      for (int i = 0; i < length; ++i) fixed[f++] = m[i];
      for (int i = length; i < exponent + 1; ++i) fixed[f++] = '0';
    } else {
      for (int i = 0; i < length; ++i) {
        if (i == exponent + 1) fixed[f++] = '.';
        fixed[f++] = m[i];
      }
    }
  } else {
    fixed[f++] = '0';
    fixed[f++] = '.';
    for (int i = 0; i < -exponent - 1; ++i) fixed[f++] = '0';
    for (int i = 0; i < length; ++i) fixed[f++] = m[i];
  }
  const char* chosen = f <= s ? fixed : scientific;
  const int size = f <= s ? f : s;
  char out[66];
  int o = 0;
  if (negative) out[o++] = '-';
  std::memcpy(out + o, chosen, static_cast<size_t>(size));
  return std::string(out, static_cast<size_t>(o + size));
}

bool readsBack(const std::string& text, float magnitude) {
  return std::strtof(text.c_str(), nullptr) == magnitude;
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
  const bool negative = std::signbit(value);
  const std::string sign = negative ? "-" : "";
  if (std::isnan(value)) return sign + "nan";
  if (std::isinf(value)) return sign + "inf";
  const float magnitude = std::fabs(value);
  Digits digitsText;
  int exponent = 0;
  if (magnitude != 0.0f && exactShortest(magnitude, digitsText, exponent))
    return shortestText(negative, digitsText, exponent, magnitude);
  // Elsewhere printf's nearest decimals: that of n digits reads back for every n
  // from the shortest on (one of fewer digits, padded with zeros, lies as near),
  // so the shortest is the n whose nearest decimal reads back while that of n - 1
  // does not; the guess only saves printf calls.
  const auto nearest = [&](int digits) { return printed("%.*e", digits - 1, static_cast<double>(magnitude)); };
  int digits = magnitude == 0.0f ? 1 : likelyShortestDigits(magnitude);
  std::string scientific = nearest(digits);
  while (digits < 9 && !readsBack(scientific, magnitude)) scientific = nearest(++digits);
  while (digits > 1) {
    std::string shorter = nearest(digits - 1);
    if (!readsBack(shorter, magnitude)) break;
    scientific = std::move(shorter);
    --digits;
  }
  const size_t e = scientific.find('e');
  Digits mantissa;
  for (size_t i = 0; i < e && mantissa.length < 10; ++i)
    if (scientific[i] != '.') mantissa.text[mantissa.length++] = scientific[i];
  return shortestText(negative, mantissa, std::atoi(scientific.c_str() + e + 1), magnitude);
}

std::from_chars_result fromChars(const char* first, const char* last, double& value) {
  // strtod would also take blanks, a '+' and hexadecimal; from_chars takes none.
  if (first == last || *first == '+' || std::isspace(static_cast<unsigned char>(*first)))
    return {first, std::errc::invalid_argument};
  if (last - first > 1 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) {
    value = 0.0;
    return {first + 1, std::errc{}};
  }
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

std::from_chars_result fromChars(const char* first, const char* last, float& value) {
  double wide = 0.0;
  const std::from_chars_result result = fromChars(first, last, wide);
  if (result.ec != std::errc{}) return result;
  if (std::isfinite(wide) && std::fabs(wide) > std::numeric_limits<float>::max())
    return {result.ptr, std::errc::result_out_of_range};
  value = std::strtof(std::string(first, result.ptr).c_str(), nullptr);
  return result;
}

std::string toCharsShortest(double value, bool fixedOnly) {
  const std::string sign = std::signbit(value) ? "-" : "";
  if (std::isnan(value)) return sign + "nan";
  if (std::isinf(value)) return sign + "inf";
  const double magnitude = std::fabs(value);
  std::string scientific;
  for (int digits = 1; digits <= 17; ++digits) {
    scientific = printed("%.*e", digits - 1, magnitude);
    if (std::strtod(scientific.c_str(), nullptr) == magnitude) break;
  }
  const size_t e = scientific.find('e');
  std::string mantissa;
  for (size_t i = 0; i < e; ++i)
    if (scientific[i] != '.') mantissa += scientific[i];
  const int exponent = std::atoi(scientific.c_str() + e + 1);
  const int length = static_cast<int>(mantissa.size());
  std::string fixed;
  if (exponent >= 0) {
    if (length <= exponent + 1)
      fixed = printed("%.*f", 0, magnitude);
    else
      fixed = mantissa.substr(0, static_cast<size_t>(exponent + 1)) + "." +
              mantissa.substr(static_cast<size_t>(exponent + 1));
  } else {
    fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + mantissa;
  }
  if (fixedOnly) return sign + fixed;
  return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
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

std::from_chars_result fromChars(const char* first, const char* last, float& value) {
#if QUORLAN_FLOAT_CHARCONV
  return std::from_chars(first, last, value, std::chars_format::general);
#else
  return printf_forms::fromChars(first, last, value);
#endif
}

std::string toCharsShortest(double value) {
#if QUORLAN_FLOAT_CHARCONV
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
#else
  return printf_forms::toCharsShortest(value, false);
#endif
}

std::string toCharsShortestFixed(double value) {
#if QUORLAN_FLOAT_CHARCONV
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return std::string(buffer, result.ptr);
#else
  return printf_forms::toCharsShortest(value, true);
#endif
}

}  // namespace quorlan::fallback
