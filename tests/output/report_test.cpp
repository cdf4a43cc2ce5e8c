/*
 * Builds problem states, writes their reports and compares the text with what is expected,
 * character by character for small grids and by line position for large ones. reportOf() gives the
 * report as one string and linesOf() cuts it into lines, so a test can find a heading and count
 * from it. Headings and parameters come from the requested problem, while the two tables of values
 * follow the size of the result, and several tests set the two apart on purpose. The last tests
 * write real files in a temporary folder of their own.
 */
#include "output/report.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/number_text.h"
#include "solvers/calculate.h"

namespace quorlan {
namespace {

namespace fs = std::filesystem;

// Writes to a string stream, so the text tests need no file.
std::string reportOf(const ProblemState& state) {
  std::ostringstream out;
  writeReport(state, out);
  return out.str();
}

// Blank lines stay as empty strings, so distances between lines match the report. The newline that
// ends the last line adds no further entry.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A 2 x 2 grid whose values tell their node apart: head 1..4 and stream
// function -1..-4 in storage order (rows fastest).
ProblemState tinyGrid(int32_t problemType) {
  // What is not set here keeps its default, and the expected texts spell those defaults out: two
  // wells, 51 intervals each way, a domain of 200 by 20 metres.
  ProblemState s;
  s.problem.problemType = problemType;
  // The size of the result is set before the values. The vectors assigned after it must fit that
  // size: two coordinates each way and 2 * 2 values in each grid.
  resizeGrids(s, 2, 2);
  s.result.xCoords = {0.0f, 1000.0f};
  s.result.zCoords = {0.0f, 1000.0f};
  s.result.headGrid = {1.0f, 2.0f, 3.0f, 4.0f};
  s.result.psiGrid = {-1.0f, -2.0f, -3.0f, -4.0f};
  return s;
}

// Row by row from zCoords[0] upward, x fastest: the value of column i and row k
// is at k + 2 i.
const std::string kTinyGrids =
    "\nX, Y, Hydraulic head\n\n"
    "  0.000e+000  0.000e+000  1.000e+000\n"
    "  1.000e+003  0.000e+000  3.000e+000\n"
    "  0.000e+000  1.000e+003  2.000e+000\n"
    "  1.000e+003  1.000e+003  4.000e+000\n"
    "\n\n X, Y, Stream function value\n\n"
    "  0.000e+000  0.000e+000 -1.000e+000\n"
    "  1.000e+003  0.000e+000 -3.000e+000\n"
    "  0.000e+000  1.000e+003 -2.000e+000\n"
    "  1.000e+003  1.000e+003 -4.000e+000\n";

// The heading of a wells report for the default problem. Minimums have two decimals and maximums
// six, and the blanks before the line ends count too, because whole strings are compared. The 51
// intervals are the requested ones, although the grid of the test is 2 x 2.
const std::string kWellsHead =
    " REPORT FOR THE CALCULATION OF SREAMLINES AND EQUIPOTENTIALS For Wells in Uniform Flow\n\n"
    "No. of Interval in X:         51\n\n"
    "No. of Interval in Y:         51\n\n"
    "Minimum  X:       0.00 Meters \n\n"
    "Maximum  X: 1000.000000 Meters \n\n"
    "Minimum  Y:       0.00 Meters \n\n"
    "Maximum  Y: 1000.000000 Meters \n\n"
    "Thickness of aquifer:      10.00 Meters\n\n";

// The common heading for each type below 3; the line that names the solution follows it where the
// type has one.
const std::string kSectionHead = "         REPORT FOR THE CALCULATION OF SREAMLINES AND EQUIPOTENTIALS\n\n";

// The state is made by a plain function pointer, which a lambda without captures converts to. It
// is called when the test runs, so each test starts from a fresh state.
struct ReportCase {
  const char* name;
  ProblemState (*make)();
  std::string expected;
};

class ReportText : public ::testing::TestWithParam<ReportCase> {};

// A single comparison of the full text, so a change of one blank in the report fails here.
TEST_P(ReportText, IsExactlyAsTheProgramWritesIt) {
  EXPECT_EQ(reportOf(GetParam().make()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Report, ReportText,
    ::testing::Values(
        ReportCase{"Wells", [] { return tinyGrid(3); },
                   kWellsHead +
                       "Number of Pumping Wells:          2\n\n"
                       "Pumping rate in Cubic Meters Per Day\n"
                       "         X           Y     Pumping-Rate\n\n"
                       "   200.000   500.000   200.000\n\n"
                       "   800.000   500.000  -200.000\n\n" +
                       kTinyGrids},
        ReportCase{"WellsWithoutWells",
                   [] {
                     ProblemState s = tinyGrid(3);
                     // Without wells the count is 0 and the table keeps its headings with no rows
                     // below them.
                     s.problem.wells.clear();
                     return s;
                   },
                   kWellsHead +
                       "Number of Pumping Wells:          0\n\n"
                       "Pumping rate in Cubic Meters Per Day\n"
                       "         X           Y     Pumping-Rate\n\n" +
                       kTinyGrids},
        ReportCase{
            "AnyTypeFromThreeUpIsWells",
            [] {
              ProblemState s = tinyGrid(7);
              s.problem.wells.clear();
              // The interval counts are printed as stored, even -4, while the tables still list
              // the 2 x 2 result.
              s.problem.nx = 3;
              s.problem.nz = -4;
              // Shows the two number formats side by side: -12.345 as a minimum is rounded to
              // -12.35, and 0.5 as a maximum is written as 0.500000.
              s.result.plotXMin = -12.345f;
              s.result.plotXMax = 0.5f;
              s.problem.aquiferThickness = 2.5f;
              return s;
            },
            " REPORT FOR THE CALCULATION OF SREAMLINES AND EQUIPOTENTIALS For Wells in Uniform Flow\n\n"
            "No. of Interval in X:          3\n\n"
            "No. of Interval in Y:         -4\n\n"
            "Minimum  X:     -12.35 Meters \n\n"
            "Maximum  X:   0.500000 Meters \n\n"
            "Minimum  Y:       0.00 Meters \n\n"
            "Maximum  Y: 1000.000000 Meters \n\n"
            "Thickness of aquifer:       2.50 Meters\n\n"
            "Number of Pumping Wells:          0\n\n"
            "Pumping rate in Cubic Meters Per Day\n"
            "         X           Y     Pumping-Rate\n\n" +
                kTinyGrids},
        ReportCase{"SingleFlowSystem", [] { return tinyGrid(0); },
                   kSectionHead +
                       "Domenico and Palciauskas Solution \n\n"
                       "Depth of flow domian:      20.00 Meters \n\n"
                       "Length of flow domian:     200.00 Meters \n\n"
                       "Hydraulic head at left side:      40.00 Meters \n\n"
                       "Hydraulic head at right side:      20.00 Meters \n\n" +
                       kTinyGrids},
        ReportCase{"SingleFlowSystemFallingWaterTable",
                   [] {
                     ProblemState s = tinyGrid(0);
                     // The head at the left side is the depth plus slope times length: 30 + 0.025
                     // * 500 = 42.5. The head at the right side is the depth alone, 30.
                     s.problem.slopeOrAmplitude = 0.025f;
                     s.problem.domainLength = 500.0f;
                     s.problem.domainDepth = 30.0f;
                     return s;
                   },
                   kSectionHead +
                       "Domenico and Palciauskas Solution \n\n"
                       "Depth of flow domian:      30.00 Meters \n\n"
                       "Length of flow domian:     500.00 Meters \n\n"
                       "Hydraulic head at left side:      42.50 Meters \n\n"
                       "Hydraulic head at right side:      30.00 Meters \n\n" +
                       kTinyGrids},
        ReportCase{"MultipleFlowSystems", [] { return tinyGrid(1); },
                   kSectionHead +
                       "Toth Solution \n\n"
                       "Depth of flow domian:      20.00 Meters \n\n"
                       "Length of flow domian:     200.00 Meters \n\n"
                       "Hydraulic head at right side:      25.00 Meters \n\n"
                       "Number of sin waves:       4.00 \n\n"
                       "Amplitude of sin waves:       0.10 Meters \n\n" +
                       kTinyGrids},
        ReportCase{"ThreeLayers",
                   [] {
                     ProblemState s = tinyGrid(2);
                     s.problem.layerThickness = {10.0f, 20.0f, 30.5f};
                     s.problem.layerConductivity = {1.0f, 12.25f, 0.01f};
                     // Segments are numbered from 0, and each but the last gets a number, a length
                     // and a slope. The last gives its slope only, so its 200 does not appear.
                     // 0.125 is held exactly and lies halfway between two results, and it is
                     // rounded to the even digit, 0.12. With one segment the slope line stands
                     // alone.
                     s.problem.segments = {{50.0f, 0.5f}, {120.0f, -0.25f}, {200.0f, 0.125f}};
                     return s;
                   },
                   kSectionHead +
                       "Freeze and Witherspoon Solution \n\n"
                       "Length of flow domian:     200.00 Meters \n\n"
                       "Thickness of layer 1:      10.00 Meters \n\n"
                       "Thickness of layer 2:      20.00 Meters \n\n"
                       "Thickness of layer 3:      30.50 Meters \n\n"
                       "Hydraulic conductivity of layer 1:       1.00 \n\n"
                       "Hydraulic conductivity of layer 2:      12.25 \n\n"
                       "Hydraulic conductivity of layer 3:       0.01 \n\n"
                       "Number of slopes:       3.00  \n\n"
                       "Water table segment no.:          0 \n\n"
                       "Length of the water table 2:      50.00 Meters \n\n"
                       "Slope of the water table:       0.50 \n\n"
                       "Water table segment no.:          1 \n\n"
                       "Length of the water table 2:     120.00 Meters \n\n"
                       "Slope of the water table:      -0.25 \n\n"
                       "Slope of the water table:       0.12 \n\n" +
                       kTinyGrids},
        ReportCase{"ThreeLayersOneSegment", [] { return tinyGrid(2); },
                   kSectionHead +
                       "Freeze and Witherspoon Solution \n\n"
                       "Length of flow domian:     200.00 Meters \n\n"
                       "Thickness of layer 1:      10.00 Meters \n\n"
                       "Thickness of layer 2:      10.00 Meters \n\n"
                       "Thickness of layer 3:      10.00 Meters \n\n"
                       "Hydraulic conductivity of layer 1:       1.00 \n\n"
                       "Hydraulic conductivity of layer 2:      10.00 \n\n"
                       "Hydraulic conductivity of layer 3:       1.00 \n\n"
                       "Number of slopes:       1.00  \n\n"
                       "Slope of the water table:       0.50 \n\n" +
                       kTinyGrids},
        ReportCase{"NegativeTypeHasOnlyTheSectionHeading", [] { return tinyGrid(-1); },
                   kSectionHead + kTinyGrids},
        ReportCase{"NoColumns",
                   [] {
                     ProblemState s = tinyGrid(1);
                     // With no columns both tables keep their headings and list nothing, although
                     // two rows are still set.
                     resizeGrids(s, 0, 2);
                     return s;
                   },
                   kSectionHead + "Toth Solution \n\n"
                                  "Depth of flow domian:      20.00 Meters \n\n"
                                  "Length of flow domian:     200.00 Meters \n\n"
                                  "Hydraulic head at right side:      25.00 Meters \n\n"
                                  "Number of sin waves:       4.00 \n\n"
                                  "Amplitude of sin waves:       0.10 Meters \n\n"
                                  "\nX, Y, Hydraulic head\n\n"
                                  "\n\n X, Y, Stream function value\n\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Report, StartStateListsTheEvenStartGridRowByRow) {
  // The start problem has 51 x 51 points, so each table takes 2601 lines.
  const std::vector<std::string> lines = linesOf(reportOf(ProblemState{}));
  const auto heading = std::find(lines.begin(), lines.end(), "X, Y, Hydraulic head");
  ASSERT_NE(heading, lines.end());
  const auto first = heading + 2;  // after the blank line
  // Checks that the first table can be there in full before it is indexed.
  ASSERT_GE(lines.end() - first, 51 * 51);
  // The first 51 lines share the lowest row; x runs fastest, 0 to 1000 by 20.
  for (int i = 0; i < 51; ++i) EXPECT_EQ(first[i].substr(12, 12), "  0.000e+000") << i;
  EXPECT_EQ(first[0], "  0.000e+000  0.000e+000  0.000e+000");
  EXPECT_EQ(first[10], "  2.000e+002  0.000e+000  0.000e+000");
  EXPECT_EQ(first[51], "  0.000e+000  2.000e+001  0.000e+000");
  EXPECT_EQ(first[51 * 51 - 1], "  1.000e+003  1.000e+003  0.000e+000");
  // Two blank lines separate the tables, so the second heading is at 51 * 51 + 2 and its values
  // begin at 51 * 51 + 4.
  EXPECT_EQ(first[51 * 51], "");
  EXPECT_EQ(first[51 * 51 + 2], " X, Y, Stream function value");
  // Exactly one table of lines is left, so nothing follows the stream function values.
  EXPECT_EQ(lines.end() - (first + 51 * 51 + 4), 51 * 51);
}

TEST(Report, AStoredTypeNoKindHasIsWrittenAsItsNumbersPlanRuleSays) {
  // 3 or more: the wells section; below 0: the sections' heading with no lines of a kind.
  struct Case {
    int32_t problemType;
    const char* first;
    bool wellsLines;
  };
  for (const Case& c :
       {Case{7, " REPORT FOR THE CALCULATION OF SREAMLINES AND EQUIPOTENTIALS For Wells", true},
        Case{-1, "         REPORT FOR THE CALCULATION OF SREAMLINES AND EQUIPOTENTIALS", false}}) {
    // Starts as a wells problem in both cases. With type -1 the wells are still stored, but the
    // report must leave them out.
    ProblemState s = tinyGrid(3);
    s.problem.problemType = c.problemType;
    const std::vector<std::string> lines = linesOf(reportOf(s));
    ASSERT_FALSE(lines.empty());
    // rfind with position 0 matches only at the start of the line, so this tests for a prefix.
    EXPECT_EQ(lines[0].rfind(c.first, 0), 0u) << c.problemType << ": " << lines[0];
    EXPECT_EQ(reportOf(s).find("Thickness of aquifer:") != std::string::npos, c.wellsLines) << c.problemType;
    // The word appears in the lines that name a solution, which types 0, 1 and 2 have and neither
    // of these types does.
    EXPECT_EQ(reportOf(s).find("Solution") == std::string::npos, true) << c.problemType;
  }
}

TEST(Report, GridSectionsFollowTheResultSizeNotTheRequestedOne) {
  ProblemState s = tinyGrid(3);
  s.problem.nx = 5;
  s.problem.nz = 9;
  // Three columns and four rows differ from the requested 5 and 9, and from each other, so a
  // mixed-up size would change the number of lines.
  resizeGrids(s, 3, 4);
  const std::string report = reportOf(s);
  EXPECT_NE(report.find("No. of Interval in Y:          9\n"), std::string::npos);
  const std::vector<std::string> lines = linesOf(report);
  const auto heading = std::find(lines.begin(), lines.end(), "X, Y, Hydraulic head");
  const auto psiHeading = std::find(lines.begin(), lines.end(), " X, Y, Stream function value");
  // The heading and a blank line, 3 * 4 = 12 lines of values and two blank lines give a distance
  // of 16.
  EXPECT_EQ(psiHeading - heading, 2 + 12 + 2);
}

TEST(Report, AfterAWellsCalculationListsTheInsertedRows) {
  ProblemState s;  // the start problem: the calculation inserts two rows at y = 500
  ASSERT_EQ(calculate(s), std::nullopt);
  // The count rises only from 51 to 52, as the even start grid already has its row 25 at 25 * 20 =
  // 500.
  ASSERT_EQ(s.result.resultNz, 52);
  const std::string report = reportOf(s);
  // The heading still gives the requested 51, not the 52 rows of the result.
  EXPECT_NE(report.find("No. of Interval in Y:         51\n"), std::string::npos);
  const std::vector<std::string> lines = linesOf(report);
  const auto heading = std::find(lines.begin(), lines.end(), "X, Y, Hydraulic head");
  const auto psiHeading = std::find(lines.begin(), lines.end(), " X, Y, Stream function value");
  EXPECT_EQ(psiHeading - heading, 2 + 51 * 52 + 2);
  // The second table has 51 * 52 = 2652 lines as well and ends the report.
  EXPECT_EQ(lines.end() - psiHeading, 2 + 51 * 52);
  // Rows 25 and 26 are the pair beside the wells' y.
  EXPECT_EQ(heading[2 + 25 * 51].substr(12, 12), "  5.000e+002");
  // This is the first column of row 25. Values are stored with the rows fastest, so column 0 has
  // its row 25 at index 25 of headGrid. The expected line is built from the calculated numbers,
  // three decimals in a width of 12, because the test does not fix the head itself.
  EXPECT_EQ(heading[2 + 25 * 51], text::formatE(0.0, 3, 12) + text::formatE(s.result.zCoords[25], 3, 12) +
                                      text::formatE(s.result.headGrid[25], 3, 12));
}

class ReportFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X in place, so it needs a buffer it may write to, and the string
    // must live until the path has been copied into folder_.
    std::string pattern = (fs::temp_directory_path() / "quorlan-report-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
  }
  void TearDown() override { fs::remove_all(folder_); }
  // Read in binary mode so that the bytes can be compared with the report as written, without any
  // translation of line ends.
  static std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  fs::path folder_;
};

TEST_F(ReportFile, EachReportReplacesThePreviousOneCompletely) {
  const fs::path path = folder_ / kReportFileName;
  // The long report goes first, with 2601 lines in each table against 4 in the next one. If the
  // file were overwritten without being cut, the tail of the long report would remain.
  ProblemState large;
  ASSERT_EQ(writeReportFile(large, path), std::nullopt);
  EXPECT_EQ(contentOf(path), reportOf(large));
  const ProblemState small = tinyGrid(0);
  ASSERT_EQ(writeReportFile(small, path), std::nullopt);
  EXPECT_EQ(contentOf(path), reportOf(small));
}

TEST_F(ReportFile, ReportThatCannotBeWrittenNamesThePathAndReason) {
  // The folder between is missing and is not created, so opening fails. The message must give the
  // quoted path and the system's own reason.
  const fs::path path = folder_ / "missing" / kReportFileName;
  const auto result = writeReportFile(ProblemState{}, path);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, "Could not write \"" + path.string() + "\": No such file or directory.");
  // A folder with the name of the report file makes opening for writing fail for another reason,
  // which shows that the reason is not a fixed text.
  fs::create_directory(folder_ / "test.rep");
  const auto onFolder = writeReportFile(ProblemState{}, folder_ / "test.rep");
  ASSERT_TRUE(onFolder.has_value());
  EXPECT_NE(onFolder->find("Is a directory"), std::string::npos) << *onFolder;
}

}  // namespace
}  // namespace quorlan
