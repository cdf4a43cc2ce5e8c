// The analysis a document keeps, in a run of the batch command: the command
// line's options replace the stored ones kind by kind, and the run takes the
// stored ones the problem has a place for.
#include "cli/stored_analysis.h"

#include <gtest/gtest.h>

namespace quorlan::cli {
namespace {

using Mode = AnalysisSettings::StartMode;

// Gives each kind of setting a value that no replacement below uses, so a kind that is wrongly
// changed, or wrongly left alone, shows when whole settings are compared.
AnalysisSettings stored() {
  AnalysisSettings s;
  s.startMode = Mode::wells;
  s.startCount = 6;
  // One point of each direction flag, both with x beyond 200, so the section test further down can
  // expect them to be dropped while the plan keeps them.
  s.points = {{300.0f, 420.0f, false}, {700.0f, 600.0f, true}};
  s.markerInterval = 365.0f;
  s.timeLimit = 1e5f;
  s.captureZones = true;
  s.isochrones = {3650.0f};
  s.ageContours = {36525.0f};
  return s;
}

// One case of the parameterised test: give fills in the command line's options, and expect makes
// by hand the change they should cause in the stored settings. Both are plain function pointers,
// so the lambdas that fill them cannot capture anything.
struct Replacement {
  const char* name;
  void (*give)(AnalysisOptions&);
  void (*expect)(AnalysisSettings&);  // applied to the stored settings
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Replacement. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const Replacement& c, std::ostream* os) {
  *os << c.name;
}

class CommandLineOption : public ::testing::TestWithParam<Replacement> {};

// Both sides start from a fresh stored() and differ only in who makes the change:
// storeAnalysisOptions on one side, the case's expect on the other. Comparing the whole settings
// also catches a change to a kind the option does not belong to.
TEST_P(CommandLineOption, ReplacesTheStoredSettingOfItsKindOnly) {
  AnalysisOptions given;
  GetParam().give(given);
  AnalysisSettings settings = stored();
  storeAnalysisOptions(given, settings);
  AnalysisSettings expected = stored();
  GetParam().expect(expected);
  EXPECT_EQ(settings, expected);
}

// The last argument names each case after its name field. GoogleTest accepts only letters, digits
// and underscores there, and two cases must not share a name.
INSTANTIATE_TEST_SUITE_P(Kinds, CommandLineOption,
                         ::testing::Values(Replacement{"nothing", [](AnalysisOptions&) {},
                                                       [](AnalysisSettings&) {}},
                                           Replacement{"backwardPathlinesReplaceEveryGivenStart",
                                                       [](AnalysisOptions& a) {
                                                         // A single given point replaces the whole stored
                                                         // list: the two stored points, one with the flag
                                                         // false and one true, both go, and only (1, 2)
                                                         // remains.
                                                         a.pathlines = {{1.0f, 2.0f, true}};
                                                       },
                                                       [](AnalysisSettings& s) {
                                                         s.points = {{1.0f, 2.0f, true}};
                                                       }},
                                           Replacement{"waterTablePathlinesReplaceTheStartMode",
                                                       [](AnalysisOptions& a) { a.waterTablePathlines = 4; },
                                                       [](AnalysisSettings& s) {
                                                         // Mode and count move together, from wells with 6 to
                                                         // waterTable with 4. The stored points are expected
                                                         // to stay, since they are a kind of their own.
                                                         s.startMode = Mode::waterTable;
                                                         s.startCount = 4;
                                                       }},
                                           Replacement{"wellPathlinesReplaceTheCount",
                                                       [](AnalysisOptions& a) { a.wellPathlines = 9; },
                                                       [](AnalysisSettings& s) { s.startCount = 9; }},
                                           Replacement{"isochrones",
                                                       [](AnalysisOptions& a) {
                                                         a.isochrones = {10.0f, 20.0f};
                                                       },
                                                       [](AnalysisSettings& s) {
                                                         s.isochrones = {10.0f, 20.0f};
                                                       }},
                                           Replacement{"ageContours",
                                                       [](AnalysisOptions& a) {
                                                         a.ageContours = {365.0f};
                                                         // The ages flag has no counterpart in the expected
                                                         // settings; only the contour list changes, from
                                                         // 36525 to 365.
                                                         a.ages = true;
                                                       },
                                                       [](AnalysisSettings& s) { s.ageContours = {365.0f}; }},
                                           Replacement{"markersAndLimit",
                                                       [](AnalysisOptions& a) {
                                                         a.timeMarkers = 30.0f;
                                                         a.timeLimit = 500.0f;
                                                       },
                                                       [](AnalysisSettings& s) {
                                                         s.markerInterval = 30.0f;
                                                         s.timeLimit = 500.0f;
                                                       }},
                                           Replacement{"whatIsNotKeptChangesNothing",
                                                       [](AnalysisOptions& a) {
                                                         // Budget, flux lines and the output path belong to
                                                         // one run, so the settings must come out equal to
                                                         // the stored ones even with all three given.
                                                         a.budget = true;
                                                         a.fluxLines = {{0, 0, 1, 1}};
                                                         a.analysisPath = "a.geojson";
                                                       },
                                                       [](AnalysisSettings&) {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// With empty options every value in the run must come from the stored settings. A default
// ProblemDefinition serves as the plan here.
TEST(StoredAnalysis, ThePlanRunsWithEveryStoredSettingAsAnOption) {
  const AnalysisOptions run = runAnalysisOptions({}, stored(), ProblemDefinition{});
  EXPECT_EQ(run.pathlines, (std::vector<PathlineOption>{{300.0f, 420.0f, false}, {700.0f, 600.0f, true}}));
  // The wells start mode sends the stored count of 6 to wellPathlines and leaves the water table's
  // count out.
  EXPECT_EQ(run.wellPathlines, 6);
  EXPECT_FALSE(run.waterTablePathlines);
  EXPECT_TRUE(run.captureZones);
  EXPECT_EQ(run.isochrones, std::vector<float>{3650.0f});
  EXPECT_FALSE(run.ages);  // the plan has no age field
  EXPECT_EQ(run.timeMarkers, 365.0f);
  EXPECT_EQ(run.timeLimit, 1e5f);
}

// The same stored settings meet a section, which drops the starts, zones and isochrones of a plan
// but takes up the age contours that the plan had to leave out.
TEST(StoredAnalysis, ASectionLeavesOutWhatItHasNoPlaceFor) {
  ProblemDefinition section;
  section.problemType = 0;  // 200 m long, 20 m deep
  AnalysisSettings settings = stored();
  // Of the three points only this one lies within 200 by 20; the stored ones at x = 300 and x =
  // 700 fall outside and are dropped without an error.
  settings.points.push_back({150.0f, 10.0f, false});
  const AnalysisOptions run = runAnalysisOptions({}, settings, section);
  EXPECT_EQ(run.pathlines, (std::vector<PathlineOption>{{150.0f, 10.0f, false}}));
  EXPECT_FALSE(run.wellPathlines);
  EXPECT_FALSE(run.captureZones);
  EXPECT_TRUE(run.isochrones.empty());
  // Nobody asked for ages in the options: the stored age contours alone switch them on where the
  // problem has an age field.
  EXPECT_TRUE(run.ages);
  EXPECT_EQ(run.ageContours, std::vector<float>{36525.0f});
  AnalysisOptions given;
  given.ages = true;
  given.ageContours = {10.0f};
  // A given contour list replaces the stored one instead of joining it, so 36525 must not appear
  // beside 10.
  EXPECT_EQ(runAnalysisOptions(given, settings, section).ageContours, std::vector<float>{10.0f});

  // In wells mode the count found no use in a section; with the mode changed, the same stored 6
  // now becomes the water table's count.
  settings.startMode = Mode::waterTable;
  EXPECT_EQ(runAnalysisOptions({}, settings, section).waterTablePathlines, 6);
}

TEST(StoredAnalysis, MarkersAndALimitAloneAskForNoAnalysis) {
  AnalysisSettings settings;
  settings.markerInterval = 10.0f;
  settings.timeLimit = 100.0f;
  settings.startCount = 5;  // with the given points' mode: no starts of its own
  // Marker interval and time limit only shape an analysis that something else asks for, so the
  // result must equal untouched options, without even the 10 and 100 carried over.
  EXPECT_EQ(runAnalysisOptions({}, settings, ProblemDefinition{}), AnalysisOptions{});
  AnalysisOptions given;
  // Once the command line asks for a budget there is an analysis to run, and the stored interval
  // and limit come along with it.
  given.budget = true;
  ProblemDefinition section;
  section.problemType = 1;
  const AnalysisOptions run = runAnalysisOptions(given, settings, section);
  EXPECT_TRUE(run.budget);
  EXPECT_EQ(run.timeMarkers, 10.0f);
  EXPECT_EQ(run.timeLimit, 100.0f);
}

}  // namespace
}  // namespace quorlan::cli
