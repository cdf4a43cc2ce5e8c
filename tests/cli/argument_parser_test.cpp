/*
 * Checks which command lines parseArguments turns into a plan and which it refuses. Accepted lines
 * go through parsedArguments, which unwraps the plan and reports an unexpected refusal, and the
 * tests then compare the plan's fields. Refused lines call parseArguments directly, because there
 * the error string is the wanted result; most of them sit in one table that drives a single
 * parameterised test. The tests share no state, since each parses its own arguments, so they can
 * run in any order.
 */
#include "cli/argument_parser.h"

#include <gtest/gtest.h>

#include <functional>

namespace quorlan::cli {
namespace {

// ADD_FAILURE marks the test as failed without leaving it, which a helper that returns a value
// needs. After a refusal the caller goes on with a default plan, so mismatches listed below a
// "refused:" line are usually only its consequence.
BatchPlan parsedArguments(const std::vector<std::string>& arguments) {
  auto result = parseArguments(arguments);
  if (auto* error = std::get_if<std::string>(&result)) ADD_FAILURE() << "refused: " << *error;
  return std::holds_alternative<BatchPlan>(result) ? std::get<BatchPlan>(result) : BatchPlan{};
}

// Comparing with BatchPlan{} shows that an empty command line changes nothing, but would pass
// whatever the defaults were, so the ones that matter are pinned below. A thread count of 0 can
// only mean that --threads was not given, because the refusal table shows that typing 0 is an
// error.
TEST(ArgumentParserTest, NoArgumentsCalculateTheStartProblemAndWriteNothing) {
  const BatchPlan plan = parsedArguments({});
  EXPECT_EQ(plan, BatchPlan{});
  EXPECT_TRUE(plan.calculate);
  EXPECT_EQ(plan.threads, 0);
  EXPECT_EQ(plan.pictureWidth, 1200);
  EXPECT_EQ(plan.pictureHeight, 1000);
}

// Spaced and = forms alternate, also within the repeated --set and --segment, so both must append
// to the same list. The options that depend on an output, such as --size and --annotate, are
// accepted here because --picture is present.
TEST(ArgumentParserTest, ReadsEveryOptionInBothValueForms) {
  const BatchPlan plan = parsedArguments({"--open",
                                 "in.qlf",
                                 "--problem=layered",
                                 "--set",
                                 "domainLength=300",
                                 "--set=layerThickness=10,20,30",
                                 "--set",
                                 "nx=101",
                                 "--segment",
                                 "100,0.2",
                                 "--segment=200,-0.1",
                                 "--no-calculate",
                                 "--threads",
                                 "3",
                                 "--summary",
                                 "--grid",
                                 "g.csv",
                                 "--picture=p.svg",
                                 "--size",
                                 "640x480",
                                 "--contours",
                                 "c.geojson",
                                 "--save",
                                 "out.qlf",
                                 "--report",
                                 "r.rep",
                                 "--annotate",
                                 "--equal-discharge"});
  EXPECT_EQ(plan.openPath, "in.qlf");
  EXPECT_EQ(plan.problemType, 2);
  // Stops the test before the indexing below if an assignment was lost.
  ASSERT_EQ(plan.assignments.size(), 3u);
  EXPECT_EQ(plan.assignments[0], (FieldAssignment{"domainLength", {300.0f}, 0}));
  EXPECT_EQ(plan.assignments[1], (FieldAssignment{"layerThickness", {10.0f, 20.0f, 30.0f}, 0}));
  // An integer field goes into the last member and leaves the list of values empty, while the
  // float fields above fill the list and leave the integer at 0. Code that reads an assignment has
  // to know which kind of field it holds.
  EXPECT_EQ(plan.assignments[2], (FieldAssignment{"nx", {}, 101}));
  EXPECT_EQ(plan.segments, (std::vector<Segment>{{100.0f, 0.2f}, {200.0f, -0.1f}}));
  // With neither --well nor --no-wells the wells stay unset, which is not the same as the empty
  // list that --no-wells gives.
  EXPECT_FALSE(plan.wells);
  EXPECT_FALSE(plan.calculate);
  EXPECT_EQ(plan.threads, 3);
  EXPECT_TRUE(plan.summary);
  EXPECT_EQ(plan.gridPath, "g.csv");
  EXPECT_EQ(plan.picturePath, "p.svg");
  EXPECT_EQ(plan.pictureWidth, 640);
  EXPECT_EQ(plan.pictureHeight, 480);
  EXPECT_EQ(plan.contoursPath, "c.geojson");
  EXPECT_EQ(plan.savePath, "out.qlf");
  EXPECT_EQ(plan.reportPath, "r.rep");
  EXPECT_TRUE(plan.annotate);
  EXPECT_TRUE(plan.equalDischarge);
  // Smoothing is off unless asked for. The accepting case is a second command line, with a picture
  // because --smooth is refused without one.
  EXPECT_FALSE(plan.smooth);
  EXPECT_TRUE(parsedArguments({"--picture", "p.png", "--smooth"}).smooth);
}

// A name and its digit must give the same type, for instance layered and 2. Numbers outside 0 to 3
// are left to the refusal table, which tries 5.
TEST(ArgumentParserTest, ProblemTypesByNameOrNumber) {
  const std::vector<std::pair<std::string, int32_t>> cases{
      {"single", 0}, {"multiple", 1}, {"layered", 2}, {"wells", 3}, {"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}};
  for (const auto& [text, type] : cases) EXPECT_EQ(parsedArguments({"--problem", text}).problemType, type) << text;
}

// The second well starts with a minus sign and stands as an argument of its own, so the parser
// must take -4,5.5,-6 as the value of --well and not as an unknown option.
TEST(ArgumentParserTest, WellsKeepTheirOrderAndNoWellsGivesAnEmptyList) {
  EXPECT_EQ(parsedArguments({"--well", "1,2,3", "--well", "-4,5.5,-6"}).wells,
            (std::vector<Well>{{1.0f, 2.0f, 3.0f}, {-4.0f, 5.5f, -6.0f}}));
  const BatchPlan none = parsedArguments({"--no-wells"});
  // The list must be present and empty; the ASSERT keeps the next line from reaching through an
  // unset one.
  ASSERT_TRUE(none.wells);
  EXPECT_TRUE(none.wells->empty());
}

// Checks only that the name is stored as typed, in both value forms. The second line also shows
// that an example is accepted without any output option.
TEST(ArgumentParserTest, ExamplesAreNamedOrListed) {
  EXPECT_EQ(parsedArguments({"--example", "toth-local", "--picture", "a.png"}).exampleName, "toth-local");
  EXPECT_EQ(parsedArguments({"--example=doublet"}).exampleName, "doublet");
  EXPECT_TRUE(parsedArguments({"--list-examples"}).listExamples);
  EXPECT_NE(usageText().find("--example NAME"), std::string::npos);
  EXPECT_NE(usageText().find("--list-examples"), std::string::npos);
}

TEST(ArgumentParserTest, HelpNeedsNothingElse) {
  EXPECT_TRUE(parsedArguments({"--help"}).help);
  EXPECT_TRUE(parsedArguments({"-h"}).help);
  EXPECT_NE(usageText().find("--set FIELD=VALUE"), std::string::npos);
  EXPECT_NE(usageText().find("zDisplayScale"), std::string::npos);
  // The trailing space makes the search match the whole option, so a longer option that merely
  // begins with the same letters cannot satisfy it.
  for (const char* option : {"--annotate ", "--smooth ", "--equal-discharge ", "--transformed-section "})
    EXPECT_NE(usageText().find(option), std::string::npos) << option;
  EXPECT_NE(usageText().find("--view XMIN,XMAX,ZMIN,ZMAX"), std::string::npos);
}

// The bounds keep the order of the usage text, both x values before both z values: 1,2.5,-3,4
// covers x from 1 to 2.5 and z from -3 to 4. Either output is enough on its own, and without the
// option the view stays unset.
TEST(ArgumentParserTest, ViewTakesFourBoundsForThePictureOrTheContours) {
  EXPECT_EQ(parsedArguments({"--view", "1,2.5,-3,4", "--picture", "p.png"}).view, (WorldRect{1, 2.5, -3, 4}));
  EXPECT_EQ(parsedArguments({"--view=1,2,3,4", "--contours", "c.geojson"}).view, (WorldRect{1, 2, 3, 4}));
  EXPECT_FALSE(parsedArguments({"--picture", "p.png"}).view);
}

struct RefusalCase {
  std::vector<std::string> arguments;
  const char* messagePart;  // the refusal names what is wrong
};

class ArgumentRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// A case passes if the message contains the expected part, so wording around it may change freely.
// The line break check holds for every case, since a refusal has to fit on one line. The ASSERT
// comes first because std::get throws when the parser returned a plan.
TEST_P(ArgumentRefusalTest, RefusesWithOneLineNamingTheProblem) {
  const RefusalCase& c = GetParam();
  auto result = parseArguments(c.arguments);
  ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.messagePart;
  const std::string& message = std::get<std::string>(result);
  EXPECT_NE(message.find(c.messagePart), std::string::npos) << message;
  EXPECT_EQ(message.find('\n'), std::string::npos) << message;
}

// Numbers are chosen to catch loose parsing: 1e39 is too large for a float, and 4294967297 is 2^32
// + 1, which would wrap to 1 in 32 bits. In --size, 0x10 is a width of 0 and a height of 10, not a
// hexadecimal number. Layers are counted from 1 in messages, so 1,0,2 blames layer 2. Rules about
// a missing output use an output of the wrong kind, such as --smooth with --save. The last case
// spells one path as out/a and out//a, so comparing the raw strings would miss the clash.
INSTANTIATE_TEST_SUITE_P(
    Usage, ArgumentRefusalTest,
    ::testing::Values(
        RefusalCase{{"--bogus"}, "unknown option '--bogus'"},
        RefusalCase{{"file.qlf"}, "unexpected argument"}, RefusalCase{{"--grid"}, "--grid needs a value"},
        RefusalCase{{"--summary=yes"}, "--summary takes no value"},
        RefusalCase{{"--grid", "a", "--grid", "b"}, "--grid given more than once"},
        RefusalCase{{"--open", ""}, "--open: empty file name"},
        RefusalCase{{"--problem", "wet"}, "--problem: expected"},
        RefusalCase{{"--problem", "5"}, "--problem"},
        RefusalCase{{"--problem", "1", "--problem", "2"}, "--problem given more than once"},
        RefusalCase{{"--set", "domainLength"}, "expected FIELD=VALUE"},
        RefusalCase{{"--set", "=3"}, "expected FIELD=VALUE"},
        RefusalCase{{"--set", "length=3"}, "unknown field 'length'"},
        RefusalCase{{"--set", "headMin=3"}, "unknown field 'headMin'"},
        RefusalCase{{"--set", "wellCount=3"}, "--set wellCount: cannot be set"},
        RefusalCase{{"--set", "problemType=1"}, "use --problem"},
        RefusalCase{{"--set", "domainLength=abc"}, "--set domainLength: 'abc' is not a number"},
        RefusalCase{{"--set", "domainLength=inf"}, "'inf' is not a number"},
        RefusalCase{{"--set", "domainLength=0x10"}, "'0x10' is not a number"},
        RefusalCase{{"--set", "domainLength=1e39"}, "'1e39' is not a number"},
        RefusalCase{{"--set", "domainLength="}, "'' is not a number"},
        RefusalCase{{"--set", "nx=12.5"}, "--set nx: '12.5' is not an integer"},
        RefusalCase{{"--set", "nx=4294967297"}, "is not an integer"},
        RefusalCase{{"--set", "nz=1"}, "--set nz: must be at least 2 and at most 10000000, got 1"},
        RefusalCase{{"--set", "layerThickness=10,20"}, "expected three comma-separated numbers"},
        RefusalCase{{"--set", "layerConductivity=1,2,x"}, "--set layerConductivity"},
        RefusalCase{{"--set", "layerConductivity=1,0,2"},
                    "--set layerConductivity: layer 2 must be above 0, got '1,0,2'"},
        RefusalCase{{"--set", "layerConductivity=1,2,-0.5"}, "layer 3 must be above 0"},
        RefusalCase{{"--set", "layerConductivity=0.0,2,3"}, "layer 1 must be above 0"},
        RefusalCase{{"--set", "zDisplayScale=0"}, "--set zDisplayScale: must be above 0"},
        RefusalCase{{"--set", "yDisplayScale=-2"}, "must be above 0"},
        // Thicknesses and lengths: a value of 0 or below describes no aquifer.
        RefusalCase{{"--set", "aquiferThickness=-20"}, "--set aquiferThickness: must be above 0, got '-20'"},
        RefusalCase{{"--set", "domainLength=-5"}, "--set domainLength: must be above 0, got '-5'"},
        RefusalCase{{"--set", "domainDepth=0"}, "--set domainDepth: must be above 0, got '0'"},
        RefusalCase{{"--set", "layerThickness=10,0,10"},
                    "--set layerThickness: layer 2 must be above 0, got '10,0,10'"},
        RefusalCase{{"--well", "1,2"}, "--well: expected X,Y,RATE"},
        RefusalCase{{"--well", "1,2,nan"}, "--well: expected X,Y,RATE"},
        RefusalCase{{"--well", "1,2,3", "--no-wells"}, "--well and --no-wells cannot be combined"},
        RefusalCase{{"--segment", "100"}, "--segment: expected XEND,SLOPE"},
        RefusalCase{{"--threads", "0"}, "--threads: expected an integer from 1"},
        RefusalCase{{"--threads", "many"}, "--threads"}, RefusalCase{{"--threads", "257"}, "--threads"},
        RefusalCase{{"--picture", "a.png", "--size", "640"}, "--size: expected WIDTHxHEIGHT"},
        RefusalCase{{"--picture", "a.png", "--size", "0x10"}, "--size: width and height must be from 1"},
        RefusalCase{{"--picture", "a.png", "--size", "8193x10"}, "--size"},
        RefusalCase{{"--size", "640x480"}, "--size needs --picture"},
        RefusalCase{{"--smooth", "--save", "a.qlf"}, "--smooth needs --picture"},
        RefusalCase{{"--annotate", "--contours", "c.geojson"}, "--annotate needs --picture or --save"},
        RefusalCase{{"--equal-discharge", "--report", "r.rep"}, "--equal-discharge needs --picture"},
        RefusalCase{{"--transformed-section", "--contours", "c.geojson"},
                    "--transformed-section needs --picture or --save"},
        RefusalCase{{"--transformed-section=yes", "--save", "a.qlf"}, "--transformed-section takes no value"},
        RefusalCase{{"--annotate=all", "--save", "a.qlf"}, "--annotate takes no value"},
        RefusalCase{{"--example", "doublet", "--open", "a.qlf"}, "--example and --open cannot be combined"},
        RefusalCase{{"--example", ""}, "--example: empty file name"},
        RefusalCase{{"--list-examples=yes"}, "--list-examples takes no value"},
        RefusalCase{{"--view", "0,1,0,1", "--view", "0,2,0,2", "--picture", "a.png"},
                    "--view given more than once"},
        RefusalCase{{"--grid", "out/a", "--save", "out//a"}, "--grid and --save name the same file"}));

// The loop bound is inclusive, so 1001 wells are built, one more than allowed.
TEST(ArgumentParserTest, WellAndSegmentCountsAreCapped) {
  std::vector<std::string> wells;
  for (int i = 0; i <= 1000; ++i) wells.insert(wells.end(), {"--well", "1,2,3"});
  auto tooMany = parseArguments(wells);
  ASSERT_TRUE(std::holds_alternative<std::string>(tooMany));
  EXPECT_NE(std::get<std::string>(tooMany).find("more than 1000 wells"), std::string::npos);
  // Each well takes two arguments, the option and its value, so dropping two leaves exactly 1000
  // wells, which must still be accepted.
  wells.resize(wells.size() - 2);
  EXPECT_EQ(parsedArguments(wells).wells->size(), 1000u);

  // Segments are counted against a limit of their own, with the same number and their own message.
  std::vector<std::string> segments;
  for (int i = 0; i <= 1000; ++i) segments.insert(segments.end(), {"--segment", "1,2"});
  auto tooManySegments = parseArguments(segments);
  ASSERT_TRUE(std::holds_alternative<std::string>(tooManySegments));
  EXPECT_NE(std::get<std::string>(tooManySegments).find("more than 1000 segments"), std::string::npos);
}

}  // namespace
}  // namespace quorlan::cli
