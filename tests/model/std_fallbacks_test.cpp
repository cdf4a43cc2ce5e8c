// The stand-ins the WebAssembly build uses for floating-point to_chars and
// from_chars, checked against the C++ library's own on values that reach every
// branch: the fixed and scientific forms' boundary, ties between them, floats
// whose shortest text needs all nine digits, subnormals, range errors.
#include "model/std_fallbacks.h"

#include <gtest/gtest.h>

#include <charconv>
#include <bit>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace quorlan::fallback {
namespace {

// to_chars writes no terminating zero, so the text is cut at the returned pointer.
std::string libraryShortest(float value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// The longest text asked for is 1e300 in fixed form with 17 decimals: 301 digits, the point and 17
// more make 319 characters, which fit the 512.
std::string libraryChars(double value, std::chars_format format, int precision) {
  char buffer[512];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
  return std::string(buffer, result.ptr);
}

// Chosen edge values followed by two pseudo-random walks. The walks start from a fixed number, so
// a failing value comes up again in the next run.
std::vector<float> sampleFloats() {
  std::vector<float> values{0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 0.2f, 0.3f, 1e-5f, 1e-4f, 1.5e-4f, 123456.0f,
                            1234567.0f, 12345678.0f, 1e7f, 1e8f, 1e10f, 1.2e10f, 3.4028235e38f, 1.17549435e-38f,
                            1e-45f, 16777216.0f, 16777217.0f, 799.11725f, 499.999f, 200.0f, 3.1415925f,
                            std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max()};
  // A walk over the exponents with mantissas that need many digits.
  uint32_t bits = 0x00012345u;
  for (int i = 0; i < 20000; ++i) {
    bits = bits * 1664525u + 1013904223u;
    // The mask clears the sign and the lowest exponent bit. An exponent field of 255, an infinity
    // or a NaN, becomes 254: 0x7fc00000 turns into 0x7f400000. Field 0 stays possible, which lets
    // subnormals through; both signs are added below.
    const uint32_t finite = bits & 0x7f7fffffu;  // exponent below the all-ones one
    float value;
    std::memcpy(&value, &finite, sizeof value);
    values.push_back(value);
    values.push_back(-value);
  }
  // Denser where drawings and files have most of their numbers: 1e-3 to 1e4.
  for (int i = 0; i < 20000; ++i) {
    bits = bits * 1664525u + 1013904223u;
    // The exponent field is biased by 127: 117 stands for 2^-10 and 117 + 26 = 143 for 2^16.
    const uint32_t exponent = 117u + (bits >> 8) % 27u;  // 2^-10 to 2^16
    const uint32_t pattern = (exponent << 23) | (bits & 0x7fffffu);
    float value;
    std::memcpy(&value, &pattern, sizeof value);
    values.push_back(value);
  }
  return values;
}

TEST(StdFallbacks, ShortestFloatTextIsTheLibrarys) {
  // ASSERT ends the test at the first difference instead of printing thousands, and hexfloat shows
  // that value exactly.
  for (const float value : sampleFloats())
    ASSERT_EQ(printf_forms::toCharsShortest(value), libraryShortest(value)) << std::hexfloat << value;
}

TEST(StdFallbacks, FormattedDoubleTextIsTheLibrarys) {
  // 9.9999999e-5 sits at the boundary of the general form: with 6 digits it rounds up to 1e-4 and
  // is written fixed, as 0.0001, while with 17 digits its exponent stays -5 and it is written
  // scientific.
  const std::vector<double> values{0.0, -0.0, 1.0, 0.5, 2.5, -1.5, 1e-300, 1e300, 123.456, 0.1, 1.0 / 3.0,
                                   9.9999999e-5, 99999.95, 5e-324};
  for (const double value : values)
    for (const auto format : {std::chars_format::scientific, std::chars_format::fixed, std::chars_format::general})
      for (const int precision : {0, 1, 6, 7, 17})
        ASSERT_EQ(printf_forms::toChars(value, format, precision), libraryChars(value, format, precision))
            << value << " precision " << precision;
}

TEST(StdFallbacks, ShortestDoubleTextIsTheLibrarys) {
  std::vector<double> values{0.0, -0.0, 1.0, 0.1, 1e-4, 123456.789, 1e15, 1e22, 1e23, 5e-324, 1.7976931348623157e308,
                             0.30000000000000004, 2.5, 1e-7};
  uint64_t bits = 0x9e3779b97f4a7c15ull;
  for (int i = 0; i < 3000; ++i) {
    bits = bits * 6364136223846793005ull + 1442695040888963407ull;
    // As with the floats, the lowest exponent bit is cleared, so the field is at most 2046 and the
    // value is finite.
    const uint64_t finite = bits & 0x7fefffffffffffffull;
    values.push_back(std::bit_cast<double>(finite));
  }
  for (const double value : values) {
    // Room for the fixed form of tiny values: 5e-324 takes 326 characters, "0." and 324 decimals.
    char buffer[400];
    const auto shortest = std::to_chars(buffer, buffer + sizeof buffer, value);
    ASSERT_EQ(printf_forms::toCharsShortest(value, false), std::string(buffer, shortest.ptr)) << value;
    // The fixed form is compared below 1e15 only; 1e15, 1e22 and larger values are checked in the
    // first form alone.
    if (std::fabs(value) < 1e15) {
      const auto fixed = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
      ASSERT_EQ(printf_forms::toCharsShortest(value, true), std::string(buffer, fixed.ptr)) << value;
    }
  }
}

TEST(StdFallbacks, ReadingIsTheLibrarys) {
  struct Case {
    const char* text;
  };
  const Case cases[] = {{"0"}, {"1"}, {"0.1"}, {"1e5"}, {"1.5e-3"}, {"123.456e+2"}, {"1e400"}, {"1e-400"},
                        {"0e-400"}, {"4.9e-324"}, {"2.2250738585072011e-308"}, {"17976931348623157e292"},
                        {"12abc"}, {"1e"}, {"1e+"}, {".5"}, {"5."}, {"-2.5"}, {"+1"}, {" 1"}, {"0x10"}, {""}};
  for (const Case& c : cases) {
    const std::string text = c.text;
    double ours = -7.0, library = -7.0;
    const auto a = printf_forms::fromChars(text.data(), text.data() + text.size(), ours);
    const auto b = std::from_chars(text.data(), text.data() + text.size(), library, std::chars_format::general);
    EXPECT_EQ(a.ec, b.ec) << text;
    // The end pointer tells how much was read: for "12abc" two characters, for "1e" and "1e+" just
    // the 1, because an exponent without digits is not part of the number.
    EXPECT_EQ(a.ptr - text.data(), b.ptr - text.data()) << text;
    EXPECT_EQ(std::bit_cast<uint64_t>(ours), std::bit_cast<uint64_t>(library)) << text;
  }
}

}  // namespace
}  // namespace quorlan::fallback
