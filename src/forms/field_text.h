// How a form shows a value in a text field and reads it back on OK.
//
// Reals are shown as "%.*g" at six significant digits (three-digit exponents,
// "2e-005"), integers as "%d". Reading is strict: optional blanks or tabs, one
// decimal number, optional blanks or tabs, nothing else. A text whose value is 0
// must start with the digit 0, so an empty field, a lone sign or a lone point is
// refused. The inf, nan and hexadecimal forms are refused, and so is a real
// beyond single precision or an integer beyond 32 bits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorlan {

enum class FieldKind { Real, Integer };

inline constexpr const char* kPleaseEnterNumber = "Please enter a number.";
inline constexpr const char* kPleaseEnterInteger = "Please enter an integer.";

// The message a field of this kind shows when its text does not convert.
const char* conversionMessage(FieldKind kind);

std::string formatRealField(float value);
std::string formatIntegerField(int32_t value);

// The value rounded to single precision, or nothing when the text is refused.
std::optional<float> parseRealField(std::string_view text);
std::optional<int32_t> parseIntegerField(std::string_view text);

// A table cell: optional blanks or tabs, one decimal number (any sign, also for
// 0), optional blanks or tabs; a cell holding nothing but blanks reads as 0.
// Nothing when the text is not such a number or the number lies beyond single
// precision.
std::optional<float> parseCellNumber(std::string_view text);

}  // namespace quorlan
