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
  void SetUp() override {
    state.headMin = 0.0f;
    state.headMax = 100.0f;
    state.psiMin = -50.0f;
    state.psiMax = 50.0f;
    state.headInterval = 10.0f;
    state.psiInterval = 25.0f;
    state.headContourMin = 10.0f;  // what the calculation proposed; not shown again
    state.headContourMax = 90.0f;
  }

  ProblemState state;
};

TEST_F(ContoursTest, OpensWithTheDataExtremes) {
  const FieldTexts texts = loadContourTexts(state);
  EXPECT_EQ(texts.at("headContourMin"), "0");
  EXPECT_EQ(texts.at("headInterval"), "10");
  EXPECT_EQ(texts.at("headContourMax"), "100");
  EXPECT_EQ(texts.at("psiContourMin"), "-50");
  EXPECT_EQ(texts.at("psiInterval"), "25");
  EXPECT_EQ(texts.at("psiContourMax"), "50");
  const FieldTexts values = contourValueTexts(state);
  EXPECT_EQ(values.at("headMin"), "  0.000e+000");
  EXPECT_EQ(values.at("headMax"), "  1.000e+002");
  EXPECT_EQ(values.at("psiMin"), " -5.000e+001");
  EXPECT_EQ(values.at("psiMax"), "  5.000e+001");
  state.headMin = -1.5e-7f;
  EXPECT_EQ(contourValueTexts(state).at("headMin"), " -1.500e-007");
}

TEST_F(ContoursTest, ConfirmingUnchangedGivesLevelsFromTheMinimumBelowTheMaximum) {
  ASSERT_FALSE(confirmContours(loadContourTexts(state), state));
  EXPECT_EQ(state.headContourMin, 0.0f);
  EXPECT_EQ(state.headContourMax, 100.0f);
  EXPECT_EQ(state.headLevelCount, 10);
  EXPECT_EQ(state.headLevels, (std::vector<float>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90}));
  EXPECT_EQ(state.psiLevelCount, 4);
  EXPECT_EQ(state.psiLevels, (std::vector<float>{-50, -25, 0, 25}));
  EXPECT_EQ(state.levelCount, 10);
  EXPECT_EQ(state.workLevels.size(), 10u);
}

TEST_F(ContoursTest, BoundsAreLimitedToTheData) {
  FieldTexts texts = loadContourTexts(state);
  texts["headContourMin"] = "-20";
  texts["headContourMax"] = "250";
  texts["psiContourMin"] = "-1e6";
  texts["psiContourMax"] = "60";
  ASSERT_FALSE(confirmContours(texts, state));
  EXPECT_EQ(state.headContourMin, 0.0f);
  EXPECT_EQ(state.headContourMax, 100.0f);
  EXPECT_EQ(state.psiContourMin, -50.0f);
  EXPECT_EQ(state.psiContourMax, 50.0f);
  EXPECT_EQ(state.headLevelCount, 10);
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
  EXPECT_EQ(state.headLevelCount, 3);  // 1 / 0.3 = 3.33
  ASSERT_EQ(state.headLevels.size(), 3u);
  EXPECT_EQ(state.headLevels[2], static_cast<float>(5.0 + 2 * static_cast<double>(0.3f)));
  EXPECT_EQ(state.psiLevelCount, 0);
  EXPECT_TRUE(state.psiLevels.empty());
  EXPECT_EQ(state.levelCount, 3);
  EXPECT_EQ(state.workLevels.size(), 3u);
}

struct ContourRefusalCase {
  std::vector<std::pair<std::string, std::string>> edits;
  std::string field;
  std::string messageStart;
};

class ContourRefusalTest : public ContoursTest, public ::testing::WithParamInterface<ContourRefusalCase> {};

TEST_P(ContourRefusalTest, RefusesAndStoresNothing) {
  const ContourRefusalCase& c = GetParam();
  FieldTexts texts = loadContourTexts(state);
  for (const auto& [field, text] : c.edits) texts[field] = text;
  const ProblemState before = state;
  const auto refusal = confirmContours(texts, state);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->field, c.field);
  EXPECT_EQ(refusal->message.substr(0, c.messageStart.size()), c.messageStart) << refusal->message;
  EXPECT_TRUE(state == before);
}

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
  state.headMax = static_cast<float>(limits::kMaxLevels);
  FieldTexts texts = loadContourTexts(state);
  texts["headInterval"] = "1";
  ASSERT_FALSE(confirmContours(texts, state));
  EXPECT_EQ(state.headLevelCount, limits::kMaxLevels);
  EXPECT_EQ(state.headLevels.back(), static_cast<float>(limits::kMaxLevels - 1));
  EXPECT_EQ(state.levelCount, limits::kMaxLevels);

  texts["headInterval"] = "0.9999";
  EXPECT_TRUE(confirmContours(texts, state));
}

TEST_F(ContoursTest, EqualBoundsGiveNoLevels) {
  FieldTexts texts = loadContourTexts(state);
  texts["headContourMin"] = "40";
  texts["headContourMax"] = "40";
  ASSERT_FALSE(confirmContours(texts, state));
  EXPECT_EQ(state.headLevelCount, 0);
  EXPECT_EQ(state.levelCount, 4);
}

TEST(ScaleTest, StoresBothScales) {
  ProblemState state;
  EXPECT_EQ(loadScaleTexts(state), (FieldTexts{{"yDisplayScale", "1"}, {"zDisplayScale", "1"}}));
  ASSERT_FALSE(confirmScale({{"yDisplayScale", "2.5"}, {"zDisplayScale", " 2 "}}, state));
  EXPECT_EQ(state.yDisplayScale, 2.5f);
  EXPECT_EQ(state.zDisplayScale, 2.0f);
}

struct ScaleRefusalCase {
  const char* y;
  const char* z;
  const char* field;
  const char* message;
};

class ScaleRefusalTest : public ::testing::TestWithParam<ScaleRefusalCase> {};

TEST_P(ScaleRefusalTest, RefusesAndStoresNothing) {
  const ScaleRefusalCase& c = GetParam();
  ProblemState state;
  const auto refusal = confirmScale({{"yDisplayScale", c.y}, {"zDisplayScale", c.z}}, state);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->field, c.field);
  EXPECT_EQ(refusal->message, c.message);
  EXPECT_EQ(state.yDisplayScale, 1.0f);
  EXPECT_EQ(state.zDisplayScale, 1.0f);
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
  state.plotShow[0] = 1;
  state.plotShow[1] = 2;  // only 1 shows as ticked
  state.plotShow[2] = 0;
  EXPECT_EQ(loadDisplayChoices(state), (DisplayChoices{false, true, false}));
  storeDisplayChoices({true, false, true}, state);
  EXPECT_EQ(state.plotShow[0], 0);
  EXPECT_EQ(state.plotShow[1], 1);
  EXPECT_EQ(state.plotShow[2], 1);
  EXPECT_EQ(state.plotShow[3], 1);
}

}  // namespace
}  // namespace quorlan
