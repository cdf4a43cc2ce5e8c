/*
 * Checks the rules behind three display forms through their texts and choices alone: contour
 * bounds and intervals, the two display scales, and which lines and labels are shown. The contour
 * and scale tests load texts from a ProblemState, edit some, confirm, and then look at the state.
 * Confirming returns an empty optional when the values were stored, or a refusal that names the
 * field and leaves the state as it was. The contour tests share a fixture whose extremes and
 * intervals fix the expected counts, so a change there shifts the numbers in many tests.
 */
#include "forms/display_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/limits.h"

namespace quorlan {
namespace {

// After a calculation: head from 0 to 100, stream function from -50 to 50.
class ContoursTest : public ::testing::Test {
 protected:
  // Runs before each test, so a test may change the state freely. The numbers divide evenly: 100 /
  // 10 gives 10 head levels and 100 / 25 gives 4 stream function levels.
  void SetUp() override {
    state.result.headMin = 0.0f;
    state.result.headMax = 100.0f;
    state.result.psiMin = -50.0f;
    state.result.psiMax = 50.0f;
    state.levels.headInterval = 10.0f;
    state.levels.psiInterval = 25.0f;
    state.levels.headContourMin = 10.0f;  // what the calculation proposed; not shown again
    state.levels.headContourMax = 90.0f;
  }

  ProblemState state;
};

// The bounds are filled from the results, not from the levels: the 10 and 90 set in the fixture
// would show up here otherwise. The intervals do come from the levels.
TEST_F(ContoursTest, OpensWithTheDataExtremes) {
  const FieldTexts texts = loadContourTexts(state);
  EXPECT_EQ(texts.at("headContourMin"), "0");
  EXPECT_EQ(texts.at("headInterval"), "10");
  EXPECT_EQ(texts.at("headContourMax"), "100");
  EXPECT_EQ(texts.at("psiContourMin"), "-50");
  EXPECT_EQ(texts.at("psiInterval"), "25");
  EXPECT_EQ(texts.at("psiContourMax"), "50");
  // These texts are padded to 12 characters, with three decimals and a three-digit exponent, so a
  // minus sign takes the place of a blank and the digits stay aligned.
  const FieldTexts values = contourValueTexts(state);
  EXPECT_EQ(values.at("headMin"), "  0.000e+000");
  EXPECT_EQ(values.at("headMax"), "  1.000e+002");
  EXPECT_EQ(values.at("psiMin"), " -5.000e+001");
  EXPECT_EQ(values.at("psiMax"), "  5.000e+001");
  state.result.headMin = -1.5e-7f;
  EXPECT_EQ(contourValueTexts(state).at("headMin"), " -1.500e-007");
}

// Levels are the minimum plus k times the interval, for k from 0 to the count less one. The
// maximum itself is no level: 0 to 100 by 10 ends at 90.
TEST_F(ContoursTest, ConfirmingUnchangedGivesLevelsFromTheMinimumBelowTheMaximum) {
  ASSERT_FALSE(confirmContours(loadContourTexts(state), state));
  EXPECT_EQ(state.levels.headContourMin, 0.0f);
  EXPECT_EQ(state.levels.headContourMax, 100.0f);
  EXPECT_EQ(state.levels.headLevelCount, 10);
  EXPECT_EQ(state.levels.headLevels, (std::vector<float>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90}));
  EXPECT_EQ(state.levels.psiLevelCount, 4);
  EXPECT_EQ(state.levels.psiLevels, (std::vector<float>{-50, -25, 0, 25}));
  // levelCount is the larger of the two counts, 10 against 4, and workLevels is sized to it so
  // that it can serve either set.
  EXPECT_EQ(state.levels.levelCount, 10);
  EXPECT_EQ(state.levels.workLevels.size(), 10u);
}

// Bounds outside the data are pulled in without a refusal, so the head keeps its 10 levels instead
// of the 27 that -20 to 250 would give.
TEST_F(ContoursTest, BoundsAreLimitedToTheData) {
  FieldTexts texts = loadContourTexts(state);
  texts["headContourMin"] = "-20";
  texts["headContourMax"] = "250";
  texts["psiContourMin"] = "-1e6";
  texts["psiContourMax"] = "60";
  ASSERT_FALSE(confirmContours(texts, state));
  EXPECT_EQ(state.levels.headContourMin, 0.0f);
  EXPECT_EQ(state.levels.headContourMax, 100.0f);
  EXPECT_EQ(state.levels.psiContourMin, -50.0f);
  EXPECT_EQ(state.levels.psiContourMax, 50.0f);
  EXPECT_EQ(state.levels.headLevelCount, 10);
}

TEST_F(ContoursTest, CountsAreTruncatedAndLevelsRoundedToSinglePrecision) {
  FieldTexts texts = loadContourTexts(state);
  texts["headContourMin"] = "5";
  texts["headInterval"] = "0.3";
  texts["headContourMax"] = "6";
  texts["psiInterval"] = "100";  // less than one interval: no levels
  texts["psiContourMin"] = "0";
  texts["psiContourMax"] = "50";
  ASSERT_FALSE(confirmContours(texts, state));
  EXPECT_EQ(state.levels.headLevelCount, 3);  // 1 / 0.3 = 3.33
  ASSERT_EQ(state.levels.headLevels.size(), 3u);
  // The interval is stored as a float, so the expected level starts from 0.3f. The sum is made in
  // double and rounded once; adding floats step by step could end on a neighbouring value.
  EXPECT_EQ(state.levels.headLevels[2], static_cast<float>(5.0 + 2 * static_cast<double>(0.3f)));
  EXPECT_EQ(state.levels.psiLevelCount, 0);
  EXPECT_TRUE(state.levels.psiLevels.empty());
  EXPECT_EQ(state.levels.levelCount, 3);
  EXPECT_EQ(state.levels.workLevels.size(), 3u);
}

// Just the start of the message is compared, so the text after it can change without touching the
// cases.
struct ContourRefusalCase {
  std::vector<std::pair<std::string, std::string>> edits;
  std::string field;
  std::string messageStart;
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class ContourRefusalTest : public ContoursTest, public ::testing::WithParamInterface<ContourRefusalCase> {};

TEST_P(ContourRefusalTest, RefusesAndStoresNothing) {
  const ContourRefusalCase& c = GetParam();
  FieldTexts texts = loadContourTexts(state);
  for (const auto& [field, text] : c.edits) texts[field] = text;
  // Taken after loading and before confirming, so the comparison covers exactly what confirming
  // does.
  const ProblemState before = state;
  const auto refusal = confirmContours(texts, state);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->field, c.field);
  EXPECT_EQ(refusal->message.substr(0, c.messageStart.size()), c.messageStart) << refusal->message;
  EXPECT_TRUE(state == before);
}

// Conversion follows the form's order, so headInterval is named before psiContourMax. A maximum of
// 200 is limited to 100 while the minimum of 150 stays, and 150 is then above 100. An interval of
// 0.001 would make 100000 levels, and 1e-30 about 1e32, more than an int holds, so the count has
// to be tested before it is converted.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContourRefusalTest,
    ::testing::Values(
        ContourRefusalCase{
            {{"psiContourMax", "x"}, {"headInterval", ""}}, "headInterval", "Please enter a number."},
        ContourRefusalCase{{{"psiInterval", "a"}}, "psiInterval", "Please enter a number."},
        ContourRefusalCase{{{"headInterval", "0"}},
                           "headInterval",
                           "The Contour interval of the hydraulic head must be greater than 0."},
        ContourRefusalCase{{{"psiInterval", "-5"}},
                           "psiInterval",
                           "The Contour interval of the stream function must be greater than 0."},
        // Tested after the limiting: a minimum above the data maximum ends above the maximum.
        ContourRefusalCase{{{"headContourMin", "150"}, {"headContourMax", "200"}},
                           "headContourMin",
                           "The Minimum contour of the hydraulic head (150) is above"},
        ContourRefusalCase{{{"psiContourMin", "10"}, {"psiContourMax", "5"}},
                           "psiContourMin",
                           "The Minimum contour of the stream function (10) is above"},
        ContourRefusalCase{{{"headInterval", "0.001"}},
                           "headInterval",
                           "The Contour interval of the hydraulic head gives more than 10000"},
        ContourRefusalCase{{{"psiInterval", "1e-30"}},
                           "psiInterval",
                           "The Contour interval of the stream function gives more than 10000"}));

TEST_F(ContoursTest, TheLevelLimitItselfIsAccepted) {
  // The result must change before the texts are loaded, because the maximum shown is taken from
  // it.
  state.result.headMax = static_cast<float>(limits::kMaxLevels);
  FieldTexts texts = loadContourTexts(state);
  texts["headInterval"] = "1";
  ASSERT_FALSE(confirmContours(texts, state));
  EXPECT_EQ(state.levels.headLevelCount, limits::kMaxLevels);
  EXPECT_EQ(state.levels.headLevels.back(), static_cast<float>(limits::kMaxLevels - 1));
  EXPECT_EQ(state.levels.levelCount, limits::kMaxLevels);

  // With the limit of 10000, 10000 / 0.9999 is just above 10001, so the truncated count is one too
  // many.
  texts["headInterval"] = "0.9999";
  EXPECT_TRUE(confirmContours(texts, state));
}

// Equal bounds are accepted and mean no levels for that quantity. levelCount then follows the
// stream function's 4.
TEST_F(ContoursTest, EqualBoundsGiveNoLevels) {
  FieldTexts texts = loadContourTexts(state);
  texts["headContourMin"] = "40";
  texts["headContourMax"] = "40";
  ASSERT_FALSE(confirmContours(texts, state));
  EXPECT_EQ(state.levels.headLevelCount, 0);
  EXPECT_EQ(state.levels.levelCount, 4);
}

// Both scales start at 1, and blanks around a number are ignored.
TEST(ScaleTest, StoresBothScales) {
  ProblemState state;
  EXPECT_EQ(loadScaleTexts(state), (FieldTexts{{"yDisplayScale", "1"}, {"zDisplayScale", "1"}}));
  ASSERT_FALSE(confirmScale({{"yDisplayScale", "2.5"}, {"zDisplayScale", " 2 "}}, state));
  EXPECT_EQ(state.display.yDisplayScale, 2.5f);
  EXPECT_EQ(state.display.zDisplayScale, 2.0f);
}

struct ScaleRefusalCase {
  const char* y;
  const char* z;
  const char* field;
  const char* message;
};

class ScaleRefusalTest : public ::testing::TestWithParam<ScaleRefusalCase> {};

// In the cases where Y is a valid 2 and Z is refused, Y must still read 1 afterwards: nothing is
// stored until both have passed. When both are wrong, Y is the one named.
TEST_P(ScaleRefusalTest, RefusesAndStoresNothing) {
  const ScaleRefusalCase& c = GetParam();
  ProblemState state;
  const auto refusal = confirmScale({{"yDisplayScale", c.y}, {"zDisplayScale", c.z}}, state);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->field, c.field);
  EXPECT_EQ(refusal->message, c.message);
  EXPECT_EQ(state.display.yDisplayScale, 1.0f);
  EXPECT_EQ(state.display.zDisplayScale, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScaleRefusalTest,
    ::testing::Values(ScaleRefusalCase{"a", "b", "yDisplayScale", "Please enter a number."},
                      ScaleRefusalCase{"2", "", "zDisplayScale", "Please enter a number."},
                      ScaleRefusalCase{"0", "2", "yDisplayScale", "Y display scale must be greater than 0."},
                      ScaleRefusalCase{"2", "-1", "zDisplayScale",
                                       "Z display scale must be greater than 0."}));

TEST(DisplayOptionsTest, BoxesFollowTheirEntries) {
  ProblemState state;
  state.display.showLabels.set(true);
  state.display.showHeadLines = StoredFlag::fromStored(2);  // only 1 shows as ticked
  state.display.showStreamLines.set(false);
  // The order of the choices is head lines, labels, stream lines, not the order of the assignments
  // above. The single true is the label flag.
  EXPECT_EQ(loadDisplayChoices(state), (DisplayChoices{false, true, false}));
  // Storing writes plain 0 or 1, so the earlier 2 is replaced. It also leaves resultsShown at 1,
  // though no choice stands for it.
  storeDisplayChoices({true, false, true}, state);
  EXPECT_EQ(state.display.showLabels.stored(), 0);
  EXPECT_EQ(state.display.showHeadLines.stored(), 1);
  EXPECT_EQ(state.display.showStreamLines.stored(), 1);
  EXPECT_EQ(state.display.resultsShown.stored(), 1);
}

}  // namespace
}  // namespace quorlan
