/*
 * Pins down how numbers become padded text and how text is scanned back into numbers. Formatted
 * results are compared as whole strings, so padding, digits and exponent width all count. The
 * scanners report the characters they used as a length, so text after the number is ignored and a
 * length of 0 means that no number was found.
 */
#include "model/number_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quorlan::text {
namespace {

TEST(NumberText, ScientificHasThreeExponentDigits) {
  EXPECT_EQ(formatE(200.0, 7, 20), "      2.0000000e+002");
  EXPECT_EQ(formatE(-1.5, 7, 20), "     -1.5000000e+000");
  EXPECT_EQ(formatE(0.0, 7, 20), "      0.0000000e+000");
  EXPECT_EQ(formatE(1e20, 7, 20), "      1.0000000e+020");
  EXPECT_EQ(formatE(200.0, 3, 12), "  2.000e+002");
  EXPECT_EQ(formatE(1e-300, 2), "1.00e-300");
}

TEST(NumberText, GeneralAndFixed) {
  EXPECT_EQ(formatG(2e-5, 6), "2e-005");
  EXPECT_EQ(formatG(200.0, 6), "200");
  // 0.1f widens to about 0.1000000015; six significant digits hide the difference.
  EXPECT_EQ(formatG(0.1f, 6), "0.1");
  EXPECT_EQ(formatG(1234567.0, 6), "1.23457e+006");
  EXPECT_EQ(formatF(1000.0, 0, 5), " 1000");
  EXPECT_EQ(formatF(100.0, 0, 5, true), "100  ");
  EXPECT_EQ(formatF(-0.25, 2, 10), "     -0.25");
  EXPECT_EQ(formatD(51, 10), "        51");
}

struct RealCase {
  const char* text;
  double value;
  size_t length;
};
// GoogleTest finds this by argument type, so it must stay in the namespace of RealCase.
void PrintTo(const RealCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ScanReal : public ::testing::TestWithParam<RealCase> {};

TEST_P(ScanReal, ReadsLeadingDecimalOnly) {
  const auto [text, value, length] = GetParam();
  const ScannedReal r = scanDecimalReal(text);
  EXPECT_EQ(r.value, value) << text;
  EXPECT_EQ(r.length, length) << text;
}

// Lengths include leading blanks but not what follows: 6 blanks and 14 characters give 20, without
// the newline. An exponent without digits is left unread, so "1e" uses one character.
INSTANTIATE_TEST_SUITE_P(Cases, ScanReal,
                         ::testing::Values(RealCase{"      2.0000000e+002\n", 200.0, 20}, RealCase{"12abc", 12.0, 2},
                                           RealCase{"abc", 0.0, 0}, RealCase{"", 0.0, 0},
                                           RealCase{"  -.5", -0.5, 5}, RealCase{"+3.", 3.0, 3},
                                           RealCase{"1e", 1.0, 1}, RealCase{"1e+", 1.0, 1},
                                           RealCase{"inf", 0.0, 0}, RealCase{"nan", 0.0, 0},
                                           RealCase{"0x1A", 0.0, 1}, RealCase{".", 0.0, 0},
                                           RealCase{"2.5E-2x", 0.025, 6}));

TEST(NumberText, HugeExponentsOverflowLikeStrtod) {
  EXPECT_TRUE(std::isinf(scanDecimalReal("1e400").value));
  EXPECT_EQ(scanDecimalReal("1e-400").value, 0.0);
  // A zero mantissa stays zero whatever the exponent, rather than becoming infinite.
  EXPECT_EQ(scanDecimalReal("0e400").value, 0.0);
}

TEST(NumberText, Integers) {
  EXPECT_EQ(scanDecimalInteger("        51\n").value, 51);
  EXPECT_EQ(scanDecimalInteger(" -7x").value, -7);
  EXPECT_EQ(scanDecimalInteger("x").length, 0u);
  // This is 2^32 + 1, which would come back as 1 if cut to 32 bits.
  EXPECT_EQ(scanDecimalInteger("4294967297").value, 4294967297LL);
  EXPECT_TRUE(scanDecimalInteger("99999999999999999999").overflow);
  EXPECT_EQ(scanDecimalInteger("-9223372036854775808").value, INT64_MIN);
}

}  // namespace
}  // namespace quorlan::text
