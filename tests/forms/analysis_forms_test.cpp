// The Pathlines and Capture zones dialogs' rules without widgets: what each field
// refuses and in which order, what OK stores, and that a text left as shown keeps
// the stored bits.
#include "forms/analysis_forms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>
#include <vector>

namespace quorlan {
namespace {

using StartMode = AnalysisSettings::StartMode;

// The edits are laid over the texts loaded from a fresh state, so the fields a case does not
// mention hold acceptable values. Field and message are compared whole.
struct PathlineRefusalCase {
  StartMode mode;
  std::vector<std::pair<std::string, std::string>> edits;
  std::string field;
  std::string message;
};

class PathlineRefusalTest : public ::testing::TestWithParam<PathlineRefusalCase> {};

TEST_P(PathlineRefusalTest, NamesTheFieldAndStoresNothing) {
  const PathlineRefusalCase& c = GetParam();
  ProblemState state;
  // Eleven wells that pump: 10000 starts around each are too many.
  state.problem.wells.assign(11, Well{500.0f, 500.0f, -10.0f});
  const ProblemState before = state;
  // Loading first matters: the form expects a text for its fields, and the edits replace just
  // those under test.
  FieldTexts texts = loadPathlineTexts(state.analysis);
  for (const auto& [field, text] : c.edits) texts[field] = text;
  const auto refusal = confirmPathlines(texts, c.mode, state);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->field, c.field);
  EXPECT_EQ(refusal->message, c.message);
  // The whole state is compared, so a start mode stored ahead of a refused field would fail here
  // too.
  EXPECT_TRUE(state == before);
}

// Texts are converted in the form's order, not the order of the edits: with both times unreadable,
// markerInterval is named before timeLimit. The least count depends on the mode, 0 for points and
// 1 for the water table. For wells the count is per well, so 10000 passes its own range but 11 x
// 10000 = 110000 exceeds the 100000 allowed in all.
INSTANTIATE_TEST_SUITE_P(
    Fields, PathlineRefusalTest,
    ::testing::Values(
        PathlineRefusalCase{StartMode::points, {{"startCount", "2.5"}}, "startCount", kPleaseEnterInteger},
        PathlineRefusalCase{StartMode::points,
                            {{"timeLimit", "x"}, {"markerInterval", ""}},
                            "markerInterval",
                            kPleaseEnterNumber},
        PathlineRefusalCase{
            StartMode::waterTable, {{"startCount", "0"}}, "startCount", "Count must be from 1 to 10000."},
        PathlineRefusalCase{
            StartMode::waterTable, {{"startCount", "10001"}}, "startCount", "Count must be from 1 to 10000."},
        PathlineRefusalCase{
            StartMode::points, {{"startCount", "-1"}}, "startCount", "Count must be from 0 to 10000."},
        PathlineRefusalCase{
            StartMode::wells,
            {{"startCount", "10000"}},
            "startCount",
            "10000 pathlines around each of the 11 wells that pump make 110000; at most 100000 "
            "are traced."},
        // Ranges are checked once everything converted, the count first.
        PathlineRefusalCase{StartMode::waterTable,
                            {{"markerInterval", "-1"}, {"startCount", "0"}},
                            "startCount",
                            "Count must be from 1 to 10000."},
        PathlineRefusalCase{StartMode::points,
                            {{"markerInterval", "-1"}},
                            "markerInterval",
                            "The time between markers must be 0 (no markers) or above."},
        PathlineRefusalCase{
            StartMode::points, {{"timeLimit", "0"}}, "timeLimit", "The time limit must be above 0."}));

// An empty result from confirmPathlines means that everything was stored, hence ASSERT_FALSE on
// success.
TEST(PathlineForm, StoresTheModeCountAndTimesAndKeepsWhatWasLeftAsShown) {
  ProblemState state;
  state.analysis.points = {{300.0f, 420.0f, false}};
  FieldTexts texts = loadPathlineTexts(state.analysis);
  EXPECT_EQ(texts.at("startCount"), "0");
  EXPECT_EQ(texts.at("markerInterval"), "0");
  EXPECT_EQ(texts.at("timeLimit"), "3.6525e+008");  // a million years
  texts["startCount"] = "12";
  texts["markerInterval"] = " 365 ";
  ASSERT_FALSE(confirmPathlines(texts, StartMode::wells, state));
  EXPECT_EQ(state.analysis.startMode, StartMode::wells);
  EXPECT_EQ(state.analysis.startCount, 12);
  EXPECT_EQ(state.analysis.markerInterval, 365.0f);
  // The shown time limit was not edited, so the stored value must come through exactly.
  EXPECT_EQ(state.analysis.timeLimit, AnalysisSettings::kStartTimeLimit);
  EXPECT_EQ(state.analysis.points.size(), 1u);  // the clicked points stay

  // Six digits do not hold every float: an untouched field keeps its bits.
  state.analysis.timeLimit = 1234.5678f;
  // The texts are loaded again because the form tells an untouched field by comparing it with what
  // the stored value shows. 1234.5678 shows as 1234.57, and converting that text would lose the
  // last digits.
  texts = loadPathlineTexts(state.analysis);
  ASSERT_EQ(texts.at("timeLimit"), "1234.57");
  ASSERT_FALSE(confirmPathlines(texts, StartMode::wells, state));
  EXPECT_EQ(state.analysis.timeLimit, 1234.5678f);
  // Once the text differs from the one shown it is converted, even if the two numbers lie close
  // together.
  texts["timeLimit"] = "1234.5";
  ASSERT_FALSE(confirmPathlines(texts, StartMode::wells, state));
  EXPECT_EQ(state.analysis.timeLimit, 1234.5f);
}

// Clearing puts the mode back to points with a count of 0, so no automatic starts remain either.
// The capture zone flag has its own dialog and is left alone.
TEST(PathlineForm, ClearRemovesEveryStartButKeepsTheTimes) {
  AnalysisSettings settings;
  settings.points = {{1, 2, false}, {3, 4, true}};
  settings.startMode = StartMode::waterTable;
  settings.startCount = 8;
  settings.markerInterval = 30.0f;
  settings.timeLimit = 900.0f;
  settings.captureZones = true;
  clearPathlines(settings);
  EXPECT_TRUE(settings.points.empty());
  EXPECT_EQ(settings.startMode, StartMode::points);
  EXPECT_EQ(settings.startCount, 0);
  EXPECT_EQ(settings.markerInterval, 30.0f);
  EXPECT_EQ(settings.timeLimit, 900.0f);
  EXPECT_TRUE(settings.captureZones);
}

// An empty optional means the problem type offers no automatic starts. Type 5 is such a kind, and
// a number outside the range, -1 here, is answered the same way instead of falling into one of the
// modes.
TEST(PathlineForm, EachKindOffersItsOwnAutomaticStarts) {
  ProblemDefinition problem;
  const std::pair<int32_t, std::optional<StartMode>> cases[] = {
      {0, StartMode::waterTable}, {1, StartMode::waterTable}, {2, StartMode::waterTable},
      {3, StartMode::wells},      {4, StartMode::waterTable}, {5, std::nullopt},
      {-1, std::nullopt}};
  for (const auto& [type, mode] : cases) {
    problem.problemType = type;
    EXPECT_EQ(automaticStartMode(problem), mode) << type;
  }
}

// The expected value is the same variant that the parser returns, so one comparison covers both
// outcomes: a list never equals a message.
struct IsochroneCase {
  const char* text;
  TimeUnit unit;
  std::variant<std::vector<float>, std::string> expected;
};

// Years are turned into days at 365.25, so 1 and 10 become 365.25 and 3652.5. Two limits are told
// apart: 1e39 does not fit a float and counts as no number, while 1e38 does fit but passes the
// float range, about 3.4e38, once multiplied into days.
TEST(Isochrones, ReadCommaSeparatedTimesInDaysOrYears) {
  const IsochroneCase cases[] = {
      {"", TimeUnit::days, std::vector<float>{}},
      {"  \t", TimeUnit::years, std::vector<float>{}},
      {" 365 , 3650", TimeUnit::days, std::vector<float>{365.0f, 3650.0f}},
      {"1, 10", TimeUnit::years, std::vector<float>{365.25f, 3652.5f}},
      {"1,,2", TimeUnit::days, std::string("Isochrones: a time is missing between two commas.")},
      {"10,", TimeUnit::days, std::string("Isochrones: a time is missing between two commas.")},
      {"5, ten", TimeUnit::days, std::string("Isochrones: \"ten\" is not a number.")},
      {"nan", TimeUnit::days, std::string("Isochrones: \"nan\" is not a number.")},
      {"1e39", TimeUnit::days, std::string("Isochrones: \"1e39\" is not a number.")},
      {"0", TimeUnit::days, std::string("Isochrones must be above 0.")},
      {"3, -5", TimeUnit::years, std::string("Isochrones must be above 0.")},
      {"1e38", TimeUnit::years,
       std::string("Isochrones: 1e38 years is more than the longest time there is.")},
  };
  for (const IsochroneCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseIsochrones(c.text, c.unit), c.expected);
  }
  // The numbers 1 to 101 are all valid times, one more than the 100 allowed, so just the count can
  // be refused.
  std::string many = "1";
  for (int i = 2; i <= 101; ++i) many += "," + std::to_string(i);
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // arguments.
  EXPECT_EQ(
      parseIsochrones(many, TimeUnit::days),
      (std::variant<std::vector<float>, std::string>(std::string("At most 100 isochrones can be drawn."))));
}

// Changing the unit rewrites the text and stores nothing. If an entry cannot be read the result is
// empty, so the caller has no converted text to show. 1000 / 365.25 = 2.737851, cut to six digits
// as 2.73785.
TEST(Isochrones, AChangeOfUnitShowsTheSameTimes) {
  EXPECT_EQ(convertIsochroneText("365.25, 730.5", TimeUnit::days, TimeUnit::years), "1, 2");
  EXPECT_EQ(convertIsochroneText("1, 2", TimeUnit::years, TimeUnit::days), "365.25, 730.5");
  EXPECT_EQ(convertIsochroneText("1, x", TimeUnit::years, TimeUnit::days), std::nullopt);
  EXPECT_EQ(isochroneText({1000.0f}, TimeUnit::years), "2.73785");
}

TEST(CaptureZoneForm, StoresTheZonesAndKeepsTimesLeftAsShown) {
  ProblemState state;
  state.analysis.isochrones = {1000.0f};
  // Shown in years the time reads back as 999.9996 days; left as shown it stays 1000.
  FieldTexts texts = loadCaptureZoneTexts(state.analysis, TimeUnit::years);
  // The unit passed here must be the one the texts were loaded in, since it decides both what an
  // untouched text looks like and how an edited one is converted.
  ASSERT_FALSE(confirmCaptureZones(texts, true, TimeUnit::years, state));
  EXPECT_TRUE(state.analysis.captureZones);
  EXPECT_EQ(state.analysis.isochrones, std::vector<float>{1000.0f});

  // Edited times are stored even when the zones are switched off, so the switch does not discard
  // them.
  texts[kIsochronesField] = "1, 10";
  ASSERT_FALSE(confirmCaptureZones(texts, false, TimeUnit::years, state));
  EXPECT_FALSE(state.analysis.captureZones);
  EXPECT_EQ(state.analysis.isochrones, (std::vector<float>{365.25f, 3652.5f}));

  const ProblemState before = state;
  // The first entry is valid and the flag differs from the stored one, so storing either before
  // the whole list is read would change the state.
  texts[kIsochronesField] = "1, zero";
  const auto refusal = confirmCaptureZones(texts, true, TimeUnit::days, state);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->field, kIsochronesField);
  EXPECT_EQ(refusal->message, "Isochrones: \"zero\" is not a number.");
  EXPECT_TRUE(state == before);
}

}  // namespace
}  // namespace quorlan
