// The analysis options as the parser reads them, the rules between them and the
// outputs, and what the request built from them asks for.
#include "cli/analysis_options.h"

#include <gtest/gtest.h>

#include "cli/argument_parser.h"

namespace quorlan::cli {
namespace {

// Hands back the plan of a command line that must be accepted. EXPECT is used because the ASSERT
// macros return without a value and would not compile here. On a refusal the parser's message goes
// into the failure and a default plan comes back, so later checks in the caller may fail as well;
// the first failure is the one to read.
BatchPlan parsed(const std::vector<std::string>& arguments) {
  auto result = parseArguments(arguments);
  EXPECT_TRUE(std::holds_alternative<BatchPlan>(result))
      << (std::holds_alternative<std::string>(result) ? std::get<std::string>(result) : "");
  return std::holds_alternative<BatchPlan>(result) ? std::get<BatchPlan>(result) : BatchPlan{};
}

// Mixes the separate-value form with the --option=value form, and repeats --pathline and
// --flux-line, which collect into lists instead of being refused as duplicates.
// --backward-pathline stands between two forward ones to show that both options feed one list, in
// the order typed.
TEST(AnalysisOptions, AreReadIntoThePlanInCommandLineOrder) {
  const BatchPlan plan = parsed({"--pathline",
                                 "1,2",
                                 "--backward-pathline=3,4",
                                 "--pathline",
                                 "5,6",
                                 "--water-table-pathlines",
                                 "7",
                                 "--well-pathlines=8",
                                 "--capture-zones",
                                 "--isochrones",
                                 "365,3650.5",
                                 "--time-markers",
                                 "100",
                                 "--time-limit",
                                 "1e5",
                                 "--budget",
                                 "--summary",
                                 "--flux-line",
                                 "0,0,10,10",
                                 "--flux-line=1,2,3,4",
                                 "--analysis",
                                 "a.geojson",
                                 "--picture",
                                 "p.png"});
  const AnalysisOptions& a = plan.analysis;
  EXPECT_EQ(a.pathlines, (std::vector<PathlineOption>{{1, 2, false}, {3, 4, true}, {5, 6, false}}));
  EXPECT_EQ(a.waterTablePathlines, 7);
  EXPECT_EQ(a.wellPathlines, 8);
  EXPECT_TRUE(a.captureZones);
  EXPECT_EQ(a.isochrones, (std::vector<float>{365.0f, 3650.5f}));
  EXPECT_EQ(a.timeMarkers, 100.0f);
  EXPECT_EQ(a.timeLimit, 1e5f);
  EXPECT_TRUE(a.budget);
  EXPECT_EQ(a.fluxLines, (std::vector<FluxLineOption>{{0, 0, 10, 10}, {1, 2, 3, 4}}));
  EXPECT_EQ(a.analysisPath, "a.geojson");
  EXPECT_TRUE(plan.analysisRequested());

  // The three starts come from the three pathline options alone; the 7 water-table and 8 well
  // starts asked for above do not appear in this list. The ASSERT guards the index that follows.
  const analysis::AnalysisRequest request = analysisRequest(plan);
  ASSERT_EQ(request.starts.size(), 3u);
  EXPECT_EQ(request.starts[1].direction, analysis::Direction::backward);
  // 100000 and 100 are exact in float, so comparing them with double literals needs no tolerance.
  EXPECT_EQ(request.timeLimit, 1e5);
  EXPECT_EQ(request.markerInterval, 100.0);
}

// An output and a porosity assignment do not count as asking for an analysis. A request can still
// be built from such a plan, and it then carries the default time limit.
TEST(AnalysisOptions, NoneMeansNoAnalysis) {
  const BatchPlan plan = parsed({"--summary", "--set", "porosity=0.3"});
  EXPECT_FALSE(plan.analysisRequested());
  const analysis::AnalysisRequest request = analysisRequest(plan);
  EXPECT_EQ(request.timeLimit, analysis::kDefaultTimeLimit);
}

struct Refusal {
  std::vector<std::string> arguments;
  const char* messagePart;
};

class AnalysisOptionRefusal : public ::testing::TestWithParam<Refusal> {};

// The ASSERT stops a wrongly accepted case before std::get, which would throw. It prints
// messagePart to identify the case, since there is no message to show then.
TEST_P(AnalysisOptionRefusal, NamesTheOptionInOneLine) {
  auto result = parseArguments(GetParam().arguments);
  ASSERT_TRUE(std::holds_alternative<std::string>(result)) << GetParam().messagePart;
  const std::string& message = std::get<std::string>(result);
  EXPECT_NE(message.find(GetParam().messagePart), std::string::npos) << message;
  EXPECT_EQ(message.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Usage, AnalysisOptionRefusal,
    ::testing::Values(
        Refusal{{"--pathline", "1"}, "--pathline: expected X,Z"},
        Refusal{{"--backward-pathline", "1,2,3"}, "--backward-pathline: expected X,Z"},
        Refusal{{"--pathline", "1,nan"}, "--pathline: expected X,Z"},
        Refusal{{"--pathline"}, "--pathline needs a value"},
        Refusal{{"--water-table-pathlines", "0"},
                "--water-table-pathlines: expected an integer from 1 to 10000"},
        Refusal{{"--well-pathlines", "10001"}, "--well-pathlines: expected an integer from 1 to 10000"},
        Refusal{{"--well-pathlines", "2", "--well-pathlines", "3"}, "--well-pathlines given more than once"},
        Refusal{{"--isochrones", "365,-1"}, "--isochrones: expected times in days above 0"},
        Refusal{{"--isochrones", ""}, "--isochrones: expected times"},
        Refusal{{"--time-markers", "0", "--picture", "p.png"},
                "--time-markers: expected a time in days above 0"},
        Refusal{{"--time-limit", "inf"}, "--time-limit: expected a time in days above 0"},
        Refusal{{"--flux-line", "1,2,3"}, "--flux-line: expected X1,Y1,X2,Y2"},
        Refusal{{"--flux-line", "1,2,1,2"}, "has no length"},
        Refusal{{"--capture-zones=yes"}, "--capture-zones takes no value"},
        Refusal{{"--analysis", ""}, "--analysis: empty file name"},
        Refusal{{"--budget"}, "--budget needs --summary or --report"},
        Refusal{{"--time-markers", "10", "--summary"}, "--time-markers needs --picture or --analysis"},
        Refusal{{"--analysis", "out", "--grid", "out"}, "name the same file"},
        Refusal{{"--set", "porosity=1.5"}, "--set porosity: must be above 0 and at most 1, got '1.5'"},
        Refusal{{"--set", "porosity=0"}, "--set porosity: must be above 0 and at most 1, got '0'"},
        Refusal{{"--set", "hydraulicConductivity=0"},
                "--set hydraulicConductivity: must be above 0, got '0'"},
        Refusal{{"--set", "hydraulicConductivity=-2"}, "--set hydraulicConductivity: must be above 0"},
        Refusal{{"--ages"}, "--ages needs --summary, --report, --grid, --analysis, --picture or --ages-picture"},
        Refusal{{"--ages-picture", "t.pdf"}, "--ages-picture \"t.pdf\": unknown picture type (use .png or .svg)"},
        Refusal{{"--ages-picture", ""}, "--ages-picture: empty file name"},
        Refusal{{"--ages-picture", "t.png", "--picture", "t.png"}, "name the same file"},
        Refusal{{"--ages-picture", "a.png", "--ages-picture", "b.png"}, "given more than once"},
        Refusal{{"--age-contours", "10"}, "--ages needs"},
        Refusal{{"--age-contours", "10,-1", "--summary"}, "--age-contours: expected ages above 0 in years"},
        Refusal{{"--age-contours", "10x", "--summary"}, "--age-contours: expected ages"},
        Refusal{{"--age-contours", "d", "--summary"}, "--age-contours: expected ages"},
        Refusal{{"--age-contours", "1", "--age-contours", "2", "--summary"}, "given more than once"}));

// --ages is not among the first arguments, yet the plan has it set: giving contours is enough.
TEST(AnalysisOptions, AgeContoursAreYearsUnlessTheyEndInDaysAndImplyTheAges) {
  const BatchPlan plan = parsed({"--age-contours", "10,365d,2.5y", "--analysis", "a.geojson"});
  EXPECT_TRUE(plan.analysis.ages);
  // Contours are kept in days whatever unit was typed: 10 and 2.5y are multiplied by kDaysPerYear,
  // while 365d stays 365. The vectors are compared exactly, so the expected values are cast to
  // float as well.
  EXPECT_EQ(plan.analysis.ageContours,
            (std::vector<float>{static_cast<float>(10 * analysis::kDaysPerYear), 365.0f,
                                static_cast<float>(2.5f * analysis::kDaysPerYear)}));
  const analysis::AnalysisRequest request = analysisRequest(plan);
  EXPECT_TRUE(request.ages);
  EXPECT_EQ(request.ageContours.size(), 3u);
  EXPECT_TRUE(parsed({"--ages", "--grid", "g.csv"}).analysis.ages);
}

// The accepting side of rules in the refusal table: --budget is content with --report in place of
// --summary, --time-markers with --analysis in place of --picture, and porosity may be exactly 1,
// its inclusive upper bound.
TEST(AnalysisOptions, BudgetWithAReportOrMarkersWithAFileAreAccepted) {
  EXPECT_TRUE(parsed({"--budget", "--report", "r.rep"}).analysis.budget);
  EXPECT_TRUE(parsed({"--time-markers", "5", "--analysis", "a.geojson"}).analysis.timeMarkers);
  EXPECT_EQ(parsed({"--set", "porosity=1"}).assignments[0].values, std::vector<float>{1.0f});
}

struct Fit {
  const char* name;
  int problemType;
  std::vector<std::string> arguments;
  const char* messagePart;  // empty: fits
};

class AnalysisFit : public ::testing::TestWithParam<Fit> {};

// --summary is added to each case because the parser itself refuses some options, such as --budget
// and --ages, without an output, and those cases would never reach analysisFitRefusal with their
// options. Only the problem type is set, so the coordinates in the table rely on the default
// problem's dimensions and wells; changing those defaults can break cases here.
TEST_P(AnalysisFit, IsCheckedAgainstTheProblem) {
  const Fit& f = GetParam();
  std::vector<std::string> arguments = f.arguments;
  arguments.push_back("--summary");
  const BatchPlan plan = parsed(arguments);
  ProblemDefinition problem;
  problem.problemType = f.problemType;
  const std::optional<std::string> refusal = analysisFitRefusal(plan, problem);
  // The streamed *refusal is evaluated only when the expectation fails, which is when the optional
  // holds a value.
  if (std::string(f.messagePart).empty()) {
    EXPECT_FALSE(refusal) << *refusal;
  } else {
    ASSERT_TRUE(refusal) << f.name;
    EXPECT_NE(refusal->find(f.messagePart), std::string::npos) << *refusal;
  }
}

// Types 0 to 2 are the sections and 3 is the wells plan. The plan's edge counts as inside: the
// start 0,1000 is accepted and 10,1000.5 is refused. The line along y = 500 meets the well at
// (200, 500), while the one along y = 400 misses the wells. Type 5 is neither kind and is refused
// even for a plain pathline.
INSTANTIATE_TEST_SUITE_P(
    Problems, AnalysisFit,
    ::testing::Values(
        Fit{"zones in a section",
            1,
            {"--capture-zones"},
            "--capture-zones applies to the wells problem only"},
        Fit{"isochrones in a section",
            0,
            {"--isochrones", "10"},
            "--isochrones applies to the wells problem"},
        Fit{"flux lines in a section",
            2,
            {"--flux-line", "0,0,1,1"},
            "--flux-line applies to the wells problem"},
        Fit{"well starts in a section",
            0,
            {"--well-pathlines", "3"},
            "--well-pathlines applies to the wells"},
        Fit{"water-table starts in plan",
            3,
            {"--water-table-pathlines", "3"},
            "applies to the sections only"},
        Fit{"a budget in plan", 3, {"--budget"}, "--budget applies to the sections only"},
        Fit{"ages in plan", 3, {"--ages"}, "--ages applies to the sections only"},
        Fit{"age contours in plan", 3, {"--age-contours", "5"}, "--age-contours applies to the sections only"},
        Fit{"ages in the layered section", 2, {"--ages"}, ""},

        Fit{"a start outside the section", 0, {"--pathline", "250,10"}, "the start lies outside the section"},
        Fit{"a start above the plan", 3, {"--backward-pathline", "10,1000.5"}, "outside the plan"},
        Fit{"a start on the plan's edge", 3, {"--pathline", "0,1000"}, ""},
        Fit{"a line through a well",
            3,
            {"--flux-line", "0,500,1000,500"},
            "passes through the well at (200, 500)"},
        Fit{"a line clear of the wells", 3, {"--flux-line", "0,400,1000,400"}, ""},
        Fit{"no solution", 5, {"--pathline", "1,1"}, "analysis: Problem type 5"},
        Fit{"a budget in a section", 1, {"--budget", "--water-table-pathlines", "5"}, ""}));

// 2000 by 2000 nodes make the 4000000 in the message. As a plain TEST this runs under AnalysisFit,
// whereas the table's cases run under Problems/AnalysisFit, so a filter on one exact suite name
// does not select the other.
TEST(AnalysisFit, AgesAtTheGridsNodesAreRefusedForAGridTooLargeToTrace) {
  ProblemDefinition problem;
  problem.problemType = 0;
  problem.nx = problem.nz = 2000;
  const std::optional<std::string> refusal = analysisFitRefusal(parsed({"--ages", "--grid", "g.csv"}), problem);
  ASSERT_TRUE(refusal);
  EXPECT_NE(refusal->find("--ages with --grid traces a pathline from each of the grid's 4000000 nodes"),
            std::string::npos)
      << *refusal;
  // The same grid is accepted with --summary, so the limit concerns tracing from the nodes and not
  // the grid's size as such.
  EXPECT_FALSE(analysisFitRefusal(parsed({"--ages", "--summary"}), problem));
}

}  // namespace
}  // namespace quorlan::cli
