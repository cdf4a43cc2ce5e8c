// Number text as the program has always written and read it, independent of the
// process locale (the decimal point is always the full stop).
//
// Writing: the printf forms the program uses, except that exponents always have at
// least three digits ("2.0000000e+002", "2e-005").
// Reading: decimal numbers only. The C library here also reads "inf", "nan" and
// hexadecimal forms; the program never wrote or accepted them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorlan::text {

// printf "%<width>.<precision>e" with a three-digit exponent; leftAlign is the '-' flag.
std::string formatE(double value, int precision, int width = 0, bool leftAlign = false);
// printf "%<width>.<precision>f".
std::string formatF(double value, int precision, int width = 0, bool leftAlign = false);
// printf "%.<precision>g" with a three-digit exponent.
std::string formatG(double value, int precision);
// printf "%<width>d".
std::string formatD(int64_t value, int width = 0, bool leftAlign = false);

// The longest leading decimal number of `text` after leading white space, in
// strtod syntax without the inf/nan/hex forms: [sign] digits [. digits] [e [sign] digits],
// at least one digit in the mantissa. length is the number of characters used from
// the start of text (0 when there is no number; value is then 0).
struct ScannedReal {
  double value = 0.0;
  size_t length = 0;
};
ScannedReal scanDecimalReal(std::string_view text);

// The leading decimal integer after leading white space: [sign] digits.
// overflow is set when the value does not fit 64 bits.
struct ScannedInteger {
  int64_t value = 0;
  size_t length = 0;
  bool overflow = false;
};
ScannedInteger scanDecimalInteger(std::string_view text);

// A value read from a file, rounded to single precision: nullopt when it is not
// finite or lies half a step or more beyond the largest float (what rounds to
// infinity); less than that rounds to the largest float.
std::optional<float> roundedToFloat(double value);

// atof and atoi as the program's files and tables read numbers: 0 when there is none.
inline double atofDecimal(std::string_view text) {
  return scanDecimalReal(text).value;
}

}  // namespace quorlan::text
