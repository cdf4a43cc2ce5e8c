#include "plot/contour_tracer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tracer_fixtures.h"

namespace quorlan {
namespace {

using testing_support::LineCollector;
using testing_support::traceWith;
using testing_support::Tracing;
using testing_support::unitGrid;
using Points = std::vector<WorldPoint>;

std::vector<Points> linesOf(const Tracing& t) {
  std::vector<Points> lines;
  for (const auto& line : t.lines) lines.push_back(line.points);
  return lines;
}

Tracing trace(const TracerWorkingSet& work, int columns, int rows) {
  ContourTracer tracer;
  return traceWith(tracer, work, columns, rows);
}

// P(0,0)=0, P(1,0)=1, P(0,1)=1, P(1,1)=2: one lower and one upper triangle.
float ramp(int c, int r) {
  return static_cast<float>(c + r);
}

struct SquareCase {
  const char* name;
  float level;
  std::vector<Points> lines;
};

void PrintTo(const SquareCase& c, std::ostream* out) {
  *out << c.name;
}

class TracerOnOneCell : public ::testing::TestWithParam<SquareCase> {};

TEST_P(TracerOnOneCell, DrawsTheLinesWorkedOutByHand) {
  const SquareCase& c = GetParam();
  const Tracing t = trace(unitGrid(2, 2, ramp, {c.level}), 2, 2);
  EXPECT_EQ(linesOf(t), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, TracerOnOneCell,
    ::testing::Values(
        // Lower triangle of strip 0 only: starts on its column side V1-V3, leaves
        // through the bottom row.
        SquareCase{"lowerOnly", 0.5f, {{{0.0f, 0.5f}, {0.5f, 0.0f}}}},
        // Upper triangle of the last strip starts on its column side V2-V3.
        SquareCase{"upperOnly", 1.5f, {{{1.0f, 0.5f}, {0.5f, 1.0f}}}},
        // On the diagonal: the upper triangle (pass 3) gives V1, V2; then the lower V2, V3.
        SquareCase{"onDiagonal", 1.0f, {{{0.0f, 1.0f}, {1.0f, 0.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}}}},
        // Equal to the maximum, attained at one node only: no line.
        SquareCase{"atMaximum", 2.0f, {}},
        // Equal to the minimum at one node: the other two lie above it, no line.
        SquareCase{"atMinimum", 0.0f, {}}, SquareCase{"aboveMaximum", 2.5f, {}},
        SquareCase{"belowMinimum", -1.0f, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContourTracer, MapsEveryPointAndDrawsEachLineAsMoveThenLines) {
  const Tracing t = trace(unitGrid(2, 2, ramp, {0.5f}), 2, 2);
  ASSERT_EQ(t.ops.size(), 2u);
  EXPECT_EQ(toString(t.ops[0]), "MoveTo(0, 50)");
  EXPECT_EQ(toString(t.ops[1]), "LineTo(50, 0)");
}

TEST(ContourTracer, FollowsALineAcrossStripsAndRows) {
  // f = c + r: the level 2.5 runs from the bottom of strip 2 to column 0.
  const Tracing t = trace(unitGrid(4, 4, ramp, {2.5f}), 4, 4);
  ASSERT_EQ(t.lines.size(), 1u);
  const Points expected{{2.5f, 0.0f}, {2.0f, 0.5f}, {1.5f, 1.0f}, {1.0f, 1.5f}, {0.5f, 2.0f}, {0.0f, 2.5f}};
  EXPECT_EQ(t.lines[0].points, expected);
}

TEST(ContourTracer, FlatFieldDrawsNothing) {
  const auto nearlyFlat = [](int c, int r) { return 1.0f + ((c + r) % 2 == 0 ? 0.0f : 1e-30f); };
  const Tracing t = trace(unitGrid(5, 5, nearlyFlat, {1.0f, 1.0f + 1e-30f, 0.5f, 2.0f}), 5, 5);
  EXPECT_TRUE(t.ops.empty());
}

TEST(ContourTracer, LevelOnTheBottomRowGivesItsSidesAsTwoPointLines) {
  // A stream function of 0 along an impermeable base, above it on one side.
  const Tracing t = trace(unitGrid(4, 3, [](int, int r) { return static_cast<float>(r); }, {0.0f}), 4, 3);
  // Strips 1 and 2 in the first pass, strip 0 in the last; upper triangles give nothing.
  const std::vector<Points> expected{{{1, 0}, {2, 0}}, {{2, 0}, {3, 0}}, {{0, 0}, {1, 0}}};
  EXPECT_EQ(linesOf(t), expected);
}

TEST(ContourTracer, LevelOnTheFirstColumnGivesItsSidesFromV3ToV1) {
  const Tracing t = trace(unitGrid(3, 4, [](int c, int) { return static_cast<float>(c); }, {0.0f}), 3, 4);
  const std::vector<Points> expected{{{0, 1}, {0, 0}}, {{0, 2}, {0, 1}}, {{0, 3}, {0, 2}}};
  EXPECT_EQ(linesOf(t), expected);
}

TEST(ContourTracer, LevelOnTheLastColumnGivesItsSidesFromV2ToV3) {
  const Tracing t = trace(unitGrid(3, 4, [](int c, int) { return static_cast<float>(2 - c); }, {0.0f}), 3, 4);
  // The top one is also the top upper triangle of strip 1, visited by pass 2.
  const std::vector<Points> expected{{{2, 2}, {2, 3}}, {{2, 0}, {2, 1}}, {{2, 1}, {2, 2}}};
  EXPECT_EQ(linesOf(t), expected);
}

TEST(ContourTracer, TriangleWithEveryVertexOnTheLevelGivesItsClosedOutline) {
  const auto corner = [](int c, int r) { return c == 1 && r == 1 ? 1.0f : 0.0f; };
  const Tracing t = trace(unitGrid(2, 2, corner, {0.0f}), 2, 2);
  // Pass 3 first: the upper triangle touches the level along its diagonal V1-V2.
  const std::vector<Points> expected{{{0, 1}, {1, 0}}, {{0, 0}, {1, 0}, {0, 1}, {0, 0}}};
  EXPECT_EQ(linesOf(t), expected);
}

TEST(ContourTracer, ClosedContourIsOnePolylineEndingWhereItStarted) {
  const auto bowl = [](int c, int r) { return static_cast<float>((c - 3) * (c - 3) + (r - 3) * (r - 3)); };
  const Tracing t = trace(unitGrid(7, 7, bowl, {2.5f}), 7, 7);
  ASSERT_EQ(t.lines.size(), 1u);
  const Points& p = t.lines[0].points;
  ASSERT_GT(p.size(), 8u);
  EXPECT_LE(p.size(), 50u);
  EXPECT_NEAR(p.front().x, p.back().x, 1e-5);
  EXPECT_NEAR(p.front().z, p.back().z, 1e-5);
  for (const WorldPoint& q : p) EXPECT_NEAR(std::hypot(q.x - 3.0, q.z - 3.0), 1.58, 0.3);
}

TEST(ContourTracer, LongContourIsSplitIntoPiecesOfAtMostFiftyPoints) {
  // A straight contour x = 10.5 up 200 rows: 398 triangles.
  const int columns = 21, rows = 200;
  const Tracing t = trace(unitGrid(columns, rows, [](int c, int) { return static_cast<float>(c); }, {10.5f}),
                          columns, rows);
  ASSERT_GT(t.lines.size(), 8u);
  bool full = false;
  std::vector<bool> reached(2 * (rows - 1) + 1, false);  // z in halves
  for (const auto& line : t.lines) {
    EXPECT_GE(line.points.size(), 2u);
    EXPECT_LE(line.points.size(), 50u);
    full = full || line.points.size() == 50u;
    for (const WorldPoint& q : line.points) {
      EXPECT_EQ(q.x, 10.5f);
      reached[static_cast<size_t>(q.z * 2)] = true;
    }
  }
  EXPECT_TRUE(full);
  for (size_t i = 0; i < reached.size(); ++i) EXPECT_TRUE(reached[i]) << "z " << i / 2.0;
  // A piece goes on from the one before only when that one ran out of points.
  EXPECT_FALSE(t.lines.front().continues);
  size_t continued = 0;
  for (size_t i = 1; i < t.lines.size(); ++i) {
    if (t.lines[i].continues) {
      EXPECT_EQ(t.lines[i - 1].points.size(), 50u) << "piece " << i;
    }
    continued += t.lines[i].continues;
  }
  EXPECT_GT(continued, 0u);
  // The surface saw the same pieces: one MoveTo each.
  size_t moves = 0;
  for (const DrawOp& op : t.ops) moves += op.kind == DrawOpKind::moveTo;
  EXPECT_EQ(moves, t.lines.size());
}

TEST(ContourTracer, CoordinatesNeedNotBeEvenlySpaced) {
  TracerWorkingSet work = unitGrid(2, 2, ramp, {0.5f});
  work.workX = {0.0f, 10.0f, 30.0f};
  work.workZ = {0.0f, -4.0f, 0.0f};
  const Tracing t = trace(work, 2, 2);
  ASSERT_EQ(t.lines.size(), 1u);
  EXPECT_EQ(t.lines[0].points, (Points{{10.0f, -2.0f}, {20.0f, -4.0f}}));
}

TEST(ContourTracer, LevelsAreDrawnInListOrder) {
  const Tracing t = trace(unitGrid(2, 2, ramp, {1.5f, 0.5f}), 2, 2);
  ASSERT_EQ(t.lines.size(), 2u);
  EXPECT_EQ(t.lines[0].level, 1.5f);
  EXPECT_EQ(t.lines[1].level, 0.5f);
}

struct BadCall {
  const char* name;
  int columns;
  int rows;
  int workColumns;  // size the working set is laid out for
  int workRows;
  int levelCount;
};

void PrintTo(const BadCall& c, std::ostream* out) {
  *out << c.name;
}

class TracerRefuses : public ::testing::TestWithParam<BadCall> {};

TEST_P(TracerRefuses, DrawsNothingAndReadsNothingOutside) {
  const BadCall& c = GetParam();
  TracerWorkingSet work = unitGrid(c.workColumns, c.workRows, ramp, {0.5f, 1.5f});
  work.levelCount = c.levelCount;
  ContourTracer reference;
  FastContourTracer fast;
  EXPECT_TRUE(traceWith(reference, work, c.columns, c.rows).ops.empty());
  EXPECT_TRUE(traceWith(fast, work, c.columns, c.rows).ops.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, TracerRefuses,
    ::testing::Values(BadCall{"oneColumn", 1, 3, 1, 3, 2}, BadCall{"oneRow", 3, 1, 3, 1, 2},
                      BadCall{"negative", -3, -3, 2, 2, 2}, BadCall{"gridShorterThanSize", 5, 5, 2, 2, 2},
                      BadCall{"noLevels", 2, 2, 2, 2, 0}, BadCall{"negativeLevelCount", 2, 2, 2, 2, -7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContourTracer, LevelCountBeyondTheListReadsOnlyTheList) {
  TracerWorkingSet work = unitGrid(2, 2, ramp, {0.5f});
  work.levelCount = 1000;
  EXPECT_EQ(trace(work, 2, 2).lines.size(), 1u);
}

TEST(ContourTracer, NodesWithoutAFiniteValueAreLeftOut) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // The corner node (2, 2) is NaN, (0, 2) infinite: only triangles away from them are traced.
  const auto f = [&](int c, int r) { return c == 2 && r == 2 ? nan : (c == 0 && r == 2 ? inf : ramp(c, r)); };
  const Tracing t = trace(unitGrid(3, 3, f, {0.5f, 1.5f, 2.5f, 3.5f}), 3, 3);
  ASSERT_FALSE(t.lines.empty());
  for (const auto& line : t.lines)
    for (const WorldPoint& q : line.points) {
      EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.z));
      EXPECT_NEAR(q.x + q.z, line.level, 1e-6);
    }
}

TEST(PlotTransform, TruncatesTowardZeroOnce) {
  PlotTransform t;
  t.plotFrame = LogicalRect{315, 220, 1015, 920};
  t.xScale = 0.7f;
  t.zScale = 0.7f;
  t.plotXMin = 0.0f;
  t.plotZMin = 0.0f;
  EXPECT_EQ(t.mapX(100.0f), 384);  // 69.99999... + 315
  EXPECT_EQ(t.mapZ(1000.0f), 919);
  t.plotXMin = 500.0f;
  EXPECT_EQ(t.mapX(499.0f), 314);  // -0.7 + 315 = 314.3
  t.plotFrame.left = 0;
  EXPECT_EQ(t.mapX(499.0f), 0);  // -0.7 truncates toward zero
}

TEST(PlotTransform, OutOfRangeValuesAreClampedBeforeConversion) {
  EXPECT_EQ(truncateToLogical(1e300), 16'777'216);
  EXPECT_EQ(truncateToLogical(-1e300), -16'777'216);
  EXPECT_EQ(truncateToLogical(16'777'215.9), 16'777'215);
  EXPECT_EQ(truncateToLogical(std::nan("")), 0);
  EXPECT_EQ(truncateToLogical(-2.9), -2);
  PlotTransform t;
  t.xScale = 3e38f;
  EXPECT_EQ(t.mapX(3e38f), 16'777'216);
  // A frame offset added after the truncation, scaled onto a device 8192 pixels
  // wide, stays inside 32 bits.
  EXPECT_LT((truncateToLogical(3e38) + 1150) * (8192.0 / 1200), double{std::numeric_limits<int32_t>::max()});
}

}  // namespace
}  // namespace quorlan
