// The report's analysis block, exactly as it is written after the grids, for a
// section with its budget, a plan with its capture zones and the layered problem.
#include "output/analysis_report.h"

#include <gtest/gtest.h>

#include <sstream>

#include "output/report.h"

namespace quorlan {
namespace {

using analysis::EndReason;

// Builds a pathline of two points: the start at time 0 and the end, whose third value is the
// travel time in days. The well matters for EndReason::well and counts from 0.
analysis::Pathline pathline(analysis::PathlineStart start, analysis::PathPoint end, EndReason reason,
                            int well = -1) {
  analysis::Pathline p;
  p.start = start;
  p.points = {{static_cast<float>(start.x), static_cast<float>(start.z), 0.0f}, end};
  p.endReason = reason;
  p.well = well;
  return p;
}

struct BlockCase {
  const char* name;
  ProblemState state;
  analysis::AnalysisResult result;
  std::string expected;
};

// GoogleTest finds this by the argument's type, so it must stay in the namespace of BlockCase;
// without it a failure would print the raw bytes of the whole state.
void PrintTo(const BlockCase& c, std::ostream* os) {
  *os << c.name;
}

// A std::string rather than a character pointer, so that the literals of each case can be added to
// it with +.
const std::string kHead =
    "\n\n ANALYSIS OF THE FLOW\n\n"
    "Lengths in Meters, times in Days and in Years of 365.25 Days\n\n";

// Problem type 1 with a budget. Recharge and discharge, and the two areas, have different numbers,
// so that a swap shows in the text. 730.5 days are 730.5 / 365.25 = 2 years, and 1e7 days are
// 27378.5, written 2.738e+004. Exponents have three digits on every platform. The time limit is
// not set here, so the text shows the default of a million years.
BlockCase section() {
  BlockCase c{"sectionWithItsBudget", {}, {}, {}};
  c.state.problem.problemType = 1;
  c.state.problem.porosity = 0.3f;
  c.state.problem.hydraulicConductivity = 2.5e-4f;
  c.result.pathlines = {
      pathline({100.0, 10.0, analysis::Direction::forward}, {6.5f, 20.0f, 730.5f}, EndReason::waterTable),
      pathline({50.0, 1.0, analysis::Direction::backward}, {0.0f, 2.0f, 1e7f}, EndReason::boundary)};
  c.result.stagnationPoints = {{37.5f, 0.0f}};
  analysis::SectionBudget b;
  b.recharge = 2.925f;
  b.discharge = 2.875f;
  b.rechargeAreas = {{100.0f, 200.0f}};
  b.dischargeAreas = {{0.0f, 100.0f}};
  // The hinge lies where the discharge area 0 to 100 meets the recharge area 100 to 200.
  b.hingePoints = {100.0f};
  // The recharge stretch comes first, then the discharge stretch, the flux and the kind, in the
  // order of the printed columns. The counts of merged and dropped systems are left at their
  // defaults and print as 0.
  b.flowSystems = {{{100.0f, 200.0f}, {1e-5f, 100.0f}, 2.5f, analysis::FlowSystemKind::regional}};
  c.result.budget = b;
  c.expected =
      kHead +
      "Porosity:   3.000e-001\n\n"
      "Hydraulic conductivity:   2.500e-004 Meters Per Day\n\n"
      "Time limit, in Days and in Years:   3.652e+008  1.000e+006\n\n"
      "Number of pathlines:          2\n\n"
      "No., direction, start X, Y, end X, Y, travel time in Days, in Years, end\n\n"
      "    1 forward   1.000e+002  1.000e+001  6.500e+000  2.000e+001  7.305e+002  2.000e+000 waterTable\n"
      "    2 backward  5.000e+001  1.000e+000  0.000e+000  2.000e+000  1.000e+007  2.738e+004 boundary\n"
      "\nNumber of stagnation points:          1\n\n"
      "X, Y\n\n"
      "  3.750e+001  0.000e+000\n"
      "\nFlow budget in Square Meters Per Day per Meter of section width\n\n"
      "Total recharge:   2.925e+000\n\n"
      "Total discharge:   2.875e+000\n"
      "\nNumber of recharge areas:          1\n\n"
      "X from, X to\n\n"
      "  1.000e+002  2.000e+002\n"
      "\nNumber of discharge areas:          1\n\n"
      "X from, X to\n\n"
      "  0.000e+000  1.000e+002\n"
      "\nNumber of hinge points:          1\n\n"
      "A hinge point is a sign change of the flux through the water table where it exceeds\n"
      "1e-6 of its largest value on both sides; a stretch below that between a recharge and\n"
      "a discharge area gives one hinge, at its middle.\n\n"
      "X\n\n"
      "  1.000e+002\n"
      "\nNumber of flow systems:          1\n\n"
      "Kind, recharge X from, X to, discharge X from, X to, flux\n\n"
      "regional      1.000e+002  2.000e+002  1.000e-005  1.000e+002  2.500e+000\n"
      "\nFlow systems below 0.1 % of the total recharge:          0 merged into a neighbour of their "
      "recharge area,          0 dropped\n"
      "Kinds after Toth (1963): local between adjacent areas, regional from the higher end of\n"
      "the water table (the main divide) to the lower one (the valley bottom), intermediate\n"
      "otherwise.\n";
  return c;
}

// The problem type stays at its default, and the result has no budget, so the text has neither a
// conductivity line nor a flow budget, but it does end with the capture zones. Porosity is the
// default 0.25.
BlockCase plan() {
  BlockCase c{"planWithItsCaptureZones", {}, {}, {}};
  c.state.analysis.timeLimit = 36525.0f;  // a hundred years
  c.result.pathlines = {
      pathline({300.0, 420.0, analysis::Direction::forward}, {800.0f, 500.0f, 2922.0f}, EndReason::well, 1),
      pathline({700.0, 600.0, analysis::Direction::backward}, {650.0f, 610.0f, 36525.0f},
               EndReason::timeLimit)};
  c.result.stagnationPoints = {{69.3f, 500.0f}, {930.7f, 500.0f}};
  // No time is set, which the report writes as "steady" in place of the two time columns.
  analysis::CaptureZone steady;
  steady.well = 1;
  steady.polygons = {{{0, 0}, {1, 0}, {1, 1}}};
  // Set by hand and unrelated to the small triangle: the report prints the stored area and only
  // counts the polygons.
  steady.area = 369100.0f;
  analysis::CaptureZone decade = steady;
  // Ten years of 365.25 days. 3652.5 lies exactly halfway between two texts of four digits and
  // goes to the even one, 3.652e+003. The limit of 36525 days above rounds the same way.
  decade.time = 3652.5f;
  // Added to the polygon copied from the steady zone, hence the 2 in the last column.
  decade.polygons.push_back({{2, 2}, {3, 2}, {3, 3}});
  decade.area = 266400.0f;
  c.result.captureZones = {steady, decade};
  c.expected =
      kHead +
      "Porosity:   2.500e-001\n\n"
      "Time limit, in Days and in Years:   3.652e+004  1.000e+002\n\n"
      "Number of pathlines:          2\n\n"
      "No., direction, start X, Y, end X, Y, travel time in Days, in Years, end\n\n"
      "    1 forward   3.000e+002  4.200e+002  8.000e+002  5.000e+002  2.922e+003  8.000e+000 well 2\n"
      "    2 backward  7.000e+002  6.000e+002  6.500e+002  6.100e+002  3.652e+004  1.000e+002 timeLimit\n"
      "\nNumber of stagnation points:          2\n\n"
      "X, Y\n\n"
      "  6.930e+001  5.000e+002\n"
      "  9.307e+002  5.000e+002\n"
      "\nNumber of capture zones:          2\n\n"
      "Well, travel time in Days, in Years (steady: the whole zone), area in Square Meters, polygons\n\n"
      "    2      steady              3.691e+005         1\n"
      "    2  3.652e+003  1.000e+001  2.664e+005         2\n";
  return c;
}

// Type 2 prints three conductivities on one line in place of the single one. With an empty result
// the pathlines and stagnation points still get their count of 0 and their column heading, whereas
// capture zones and the budget leave no trace at all.
BlockCase layered() {
  BlockCase c{"layeredWithoutBudgetOrPathlines", {}, {}, {}};
  c.state.problem.problemType = 2;
  c.state.problem.layerConductivity = {0.005f, 12.0f, 1.0f};
  c.expected =
      kHead +
      "Porosity:   2.500e-001\n\n"
      "Hydraulic conductivity of layers 1, 2, 3:  5.000e-003  1.200e+001  1.000e+000 Meters Per Day\n\n"
      "Time limit, in Days and in Years:   3.652e+008  1.000e+006\n\n"
      "Number of pathlines:          0\n\n"
      "No., direction, start X, Y, end X, Y, travel time in Days, in Years, end\n\n"
      "\nNumber of stagnation points:          0\n\n"
      "X, Y\n\n";
  return c;
}

// Runs both tests below on each case: the block by itself, then the block as part of a whole
// report.
class AnalysisBlock : public ::testing::TestWithParam<BlockCase> {};

TEST_P(AnalysisBlock, IsWrittenInTheReportsFormats) {
  const BlockCase& c = GetParam();
  std::ostringstream block;
  writeAnalysisReport(c.state, c.result, block);
  EXPECT_EQ(block.str(), c.expected);
}

TEST_P(AnalysisBlock, FollowsTheUnchangedReport) {
  const BlockCase& c = GetParam();
  std::ostringstream plain, analysed;
  writeReport(c.state, plain);
  writeReport(c.state, analysed, &c.result);
  // Compares with the plain report of the same state, so the grids' text is not repeated here. A
  // difference means that the block has changed or that passing a result altered something before
  // it.
  EXPECT_EQ(analysed.str(), plain.str() + c.expected);
}

// The name becomes part of the test's name, which allows letters, digits and underscores only; a
// case name with a space would be refused.
INSTANTIATE_TEST_SUITE_P(Problems, AnalysisBlock, ::testing::Values(section(), plan(), layered()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorlan
