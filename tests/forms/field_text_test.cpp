/*
 * Pins how typed text becomes a number and how a number becomes text again. Three tables of cases
 * drive the parsers for real fields, integer fields and table cells, where an empty optional
 * stands for a refusal. The remaining tests fix the shown format, check that shown text can be
 * parsed again, and hold the two conversion messages. The parsers differ on purpose-built edge
 * cases such as empty text and negative zero, so a change to one should be checked against its own
 * table.
 */
#include "forms/field_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace quorlan {
namespace {

// An empty value means that the text must be refused.
struct RealCase {
  const char* text;
  std::optional<float> value;
};

class RealFieldTest : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealFieldTest, ConvertsOrRefuses) {
  const RealCase& c = GetParam();
  const std::optional<float> got = parseRealField(c.text);
  // Has to be an ASSERT: it ends the test on a mismatch, so got is not dereferenced below while
  // empty.
  ASSERT_EQ(got.has_value(), c.value.has_value()) << '"' << c.text << '"';
  if (c.value) {
    EXPECT_EQ(*got, *c.value) << '"' << c.text << '"';
  }
}

// A zero result is accepted when the text itself starts with 0 after blanks, as "0.0", "00" and
// "0e5" do, while "-0" and ".0" are refused. "1e-50" passes because it is not zero in double and
// only becomes 0 when rounded to float. Spaces and tabs around the number are allowed, a newline
// is not.
INSTANTIATE_TEST_SUITE_P(
    Texts, RealFieldTest,
    ::testing::Values(
        RealCase{"12.5", 12.5f}, RealCase{"1e3", 1000.0f}, RealCase{"-2.5E-1", -0.25f}, RealCase{"+7", 7.0f},
        RealCase{".5", 0.5f}, RealCase{"5.", 5.0f}, RealCase{"0", 0.0f}, RealCase{" 0 ", 0.0f},
        RealCase{"0.0", 0.0f}, RealCase{"\t 3 \t", 3.0f}, RealCase{"00", 0.0f}, RealCase{"0e5", 0.0f},
        RealCase{"0.1", 0.1f},  // rounded to single precision
        RealCase{"3.4e38", 3.4e38f}, RealCase{"1e-50", 0.0f},
        RealCase{"1e-400", std::nullopt},  // 0 in double, not written with a 0
        RealCase{"", std::nullopt}, RealCase{"   ", std::nullopt}, RealCase{".", std::nullopt},
        RealCase{"-", std::nullopt}, RealCase{"+", std::nullopt}, RealCase{"-0", std::nullopt},
        RealCase{".0", std::nullopt}, RealCase{"abc", std::nullopt}, RealCase{"12abc", std::nullopt},
        RealCase{"1 2", std::nullopt}, RealCase{"1e", std::nullopt}, RealCase{"1,5", std::nullopt},
        RealCase{"inf", std::nullopt}, RealCase{"-inf", std::nullopt}, RealCase{"nan", std::nullopt},
        RealCase{"0x1A", std::nullopt}, RealCase{"1e39", std::nullopt}, RealCase{"-1e39", std::nullopt},
        RealCase{"1e400", std::nullopt}, RealCase{"5\n", std::nullopt}));

struct IntegerCase {
  const char* text;
  std::optional<int32_t> value;
};

class IntegerFieldTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerFieldTest, ConvertsOrRefuses) {
  const IntegerCase& c = GetParam();
  const std::optional<int32_t> got = parseIntegerField(c.text);
  ASSERT_EQ(got.has_value(), c.value.has_value()) << '"' << c.text << '"';
  if (c.value) {
    EXPECT_EQ(*got, *c.value) << '"' << c.text << '"';
  }
}

// The 32-bit limits are accepted and one above the maximum is refused. 4294967297 is 2^32 + 1,
// which would turn into 1 if it were cut to 32 bits instead of refused. The minimum is written as
// -2147483647 - 1 because 2147483648 does not fit a 32-bit int literal.
INSTANTIATE_TEST_SUITE_P(
    Texts, IntegerFieldTest,
    ::testing::Values(IntegerCase{"51", 51}, IntegerCase{"+61", 61}, IntegerCase{"-3", -3},
                      IntegerCase{"0", 0}, IntegerCase{" 0 ", 0}, IntegerCase{"\t42\t", 42},
                      IntegerCase{"007", 7}, IntegerCase{"2147483647", 2147483647},
                      IntegerCase{"-2147483648", -2147483647 - 1}, IntegerCase{"2147483648", std::nullopt},
                      IntegerCase{"4294967297", std::nullopt},
                      IntegerCase{"99999999999999999999", std::nullopt}, IntegerCase{"12.5", std::nullopt},
                      IntegerCase{"1e3", std::nullopt}, IntegerCase{"", std::nullopt},
                      IntegerCase{"-", std::nullopt}, IntegerCase{"-0", std::nullopt},
                      IntegerCase{"abc", std::nullopt}, IntegerCase{"0x10", std::nullopt},
                      IntegerCase{"5 5", std::nullopt}));

TEST(FieldTextTest, ShowsRealsAtSixDigitsWithThreeDigitExponents) {
  EXPECT_EQ(formatRealField(200.0f), "200");
  EXPECT_EQ(formatRealField(0.1f), "0.1");
  EXPECT_EQ(formatRealField(0.02f), "0.02");
  EXPECT_EQ(formatRealField(2e-5f), "2e-005");
  // Six significant digits round 1234567 to 1.23457e+006, so the shown text can lose digits of the
  // stored value.
  EXPECT_EQ(formatRealField(1234567.0f), "1.23457e+006");
  EXPECT_EQ(formatRealField(-12.5f), "-12.5");
  EXPECT_EQ(formatIntegerField(-7), "-7");
}

TEST(FieldTextTest, ShownTextReadsBack) {
  // These values need at most six digits, so showing them loses nothing; 1234567 would come back
  // as 1234570.
  for (float value : {0.0f, 0.1f, 25.0f, -3.25f, 2e-5f, 1e30f}) {
    const std::optional<float> back = parseRealField(formatRealField(value));
    ASSERT_TRUE(back.has_value()) << value;
    EXPECT_FLOAT_EQ(*back, value);
  }
}

struct CellCase {
  const char* text;
  std::optional<float> value;
};

class CellNumberTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(CellNumberTest, ReadsOneNumberAndEmptyAsZero) {
  const CellCase& c = GetParam();
  const std::optional<float> got = parseCellNumber(c.text);
  ASSERT_EQ(got.has_value(), c.value.has_value()) << '"' << c.text << '"';
  if (c.value) {
    EXPECT_EQ(*got, *c.value) << '"' << c.text << '"';
  }
}

// Unlike a real field, a cell reads empty or blank text as 0 and takes a negative zero. The
// comparison cannot tell -0.0f from 0.0f, so the sign of that zero is not checked.
INSTANTIATE_TEST_SUITE_P(Texts, CellNumberTest,
                         ::testing::Values(CellCase{"  200.0000", 200.0f}, CellCase{"   -0.0000", -0.0f},
                                           CellCase{"\t7 ", 7.0f}, CellCase{"-5e1", -50.0f},
                                           CellCase{".5", 0.5f}, CellCase{"", 0.0f}, CellCase{"  \t", 0.0f},
                                           CellCase{"12abc", std::nullopt}, CellCase{"abc", std::nullopt},
                                           CellCase{"1 2", std::nullopt}, CellCase{"-", std::nullopt},
                                           CellCase{".", std::nullopt}, CellCase{"inf", std::nullopt},
                                           CellCase{"nan", std::nullopt}, CellCase{"0x1A", std::nullopt},
                                           CellCase{"1e39", std::nullopt}, CellCase{"-1e400", std::nullopt}));

TEST(FieldTextTest, MessagesByKind) {
  EXPECT_STREQ(conversionMessage(FieldKind::Real), "Please enter a number.");
  EXPECT_STREQ(conversionMessage(FieldKind::Integer), "Please enter an integer.");
}

}  // namespace
}  // namespace quorlan
