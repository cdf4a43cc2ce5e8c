// The fast tracer must draw exactly what the reference tracer draws: the same
// MoveTo/LineTo calls in the same order and the same world points.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "plot/contour_tracer.h"
#include "plot/flow_net_drawing.h"
#include "solvers/calculate.h"
#include "support/registered_kinds.h"
#include "tracer_fixtures.h"

namespace quorlan {
namespace {

using testing_support::traceWith;
using testing_support::Tracing;
using testing_support::unitGrid;

// Runs FastContourTracer and ContourTracer over the same working sets and requires identical
// results. Grids with levels on node values, a large smooth field and grids with NaN and infinite
// nodes go through expectSameAsReference, which traces the reference once and the fast tracer once
// for each entry of kSettings. The parameterised tests do the same for calculated problems,
// comparing first the whole recorded pictures and then the traces of the head field. There
// calculate must succeed before the results are read.
struct FastSetting {
  int threads;
  int64_t maxBucketEntries;
};

// The first three settings differ only in the thread count. The last two cut the entry limit to 1
// and 40, so the output is also compared under a tight limit.
const FastSetting kSettings[] = {{1, 4'000'000}, {2, 4'000'000}, {7, 4'000'000}, {7, 1}, {3, 40}};

// An ASSERT failing here leaves this function only, so a test that calls it in a loop still runs
// its later rounds.
void expectSameAsReference(const TracerWorkingSet& work, int columns, int rows) {
  ContourTracer reference;
  const Tracing expected = traceWith(reference, work, columns, rows);
  for (const FastSetting& setting : kSettings) {
    SCOPED_TRACE(::testing::Message()
                 << setting.threads << " threads, " << setting.maxBucketEntries << " bucket entries");
    FastContourTracer fast;
    fast.threads = setting.threads;
    fast.maxBucketEntries = setting.maxBucketEntries;
    fast.minParallelWork = 0;  // use the threads even on small grids
    const Tracing actual = traceWith(fast, work, columns, rows);
    // The sizes must agree first, because the loop below indexes both sequences with the same i.
    ASSERT_EQ(actual.ops.size(), expected.ops.size());
    for (size_t i = 0; i < expected.ops.size(); ++i)
      ASSERT_EQ(actual.ops[i], expected.ops[i]) << "call " << i;
    ASSERT_TRUE(actual.lines == expected.lines);
  }
}

TEST(FastContourTracer, MatchesReferenceWithLevelsOnNodeValues) {
  // Few distinct values, so most levels pass through nodes, edges and whole
  // triangles: every start case of the line rules occurs.
  std::mt19937 random(20261218);
  for (int round = 0; round < 20; ++round) {
    // Columns run from 2 to 10 and rows from 2 to 12. Round 0 gives the smallest grid, 2 x 2, and
    // round 8 gives 10 x 3, as 56 % 11 is 1.
    const int columns = 2 + round % 9, rows = 2 + (round * 7) % 11;
    std::uniform_int_distribution<int> value(0, 4);
    std::vector<float> values(static_cast<size_t>(columns * rows));
    for (float& v : values) v = static_cast<float>(value(random));
    // Unsorted, repeated and out-of-range levels, as the Contours dialog allows.
    const std::vector<float> levels{2.0f, 0.0f, 1.0f, 1.0f, 3.0f, 4.0f, 0.5f, 2.5f, -1.0f, 5.0f, 3.5f, 1.5f};
    // The values lie column by column: node (c, r) is at r + c * rows.
    const TracerWorkingSet work = unitGrid(
        columns, rows, [&](int c, int r) { return values[static_cast<size_t>(r + c * rows)]; }, levels);
    SCOPED_TRACE(::testing::Message() << "round " << round << ": " << columns << " x " << rows);
    expectSameAsReference(work, columns, rows);
  }
}

TEST(FastContourTracer, MatchesReferenceOnSmoothFieldsWithLongLines) {
  const auto waves = [](int c, int r) {
    return static_cast<float>(std::sin(c * 0.05) * 30.0 + std::cos(r * 0.11) * 20.0 + c * 0.1);
  };
  std::vector<float> levels;
  // 81 levels, 1.3 apart, from -52 to 52.
  for (int k = -40; k <= 40; ++k) levels.push_back(static_cast<float>(k) * 1.3f);
  expectSameAsReference(unitGrid(150, 120, waves, levels), 150, 120);
}

TEST(FastContourTracer, MatchesReferenceAroundNodesWithoutAFiniteValue) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const auto holes = [&](int c, int r) {
    // NaN is tested before infinity, so node (0, 0), which meets both conditions, is NaN. Node (2,
    // 1) is NaN because 14 + 3 = 17, and node (20, 3) is infinite.
    if ((c * 7 + r * 3) % 17 == 0) return nan;
    if ((c + r) % 23 == 0) return std::numeric_limits<float>::infinity();
    return static_cast<float>((c % 5) + (r % 3));
  };
  // The finite nodes hold whole numbers from 0 to 6, so 2.5 lies between node values. One level is
  // itself NaN.
  expectSameAsReference(unitGrid(30, 25, holes, {0.0f, 1.0f, 2.5f, 3.0f, nan, 6.0f}), 30, 25);
}

// The whole picture of each start problem, drawn with either tracer.
class StartProblems : public ::testing::TestWithParam<int> {};

TEST_P(StartProblems, FastPictureIsTheReferencePicture) {
  ProblemState state;
  state.problem.problemType = GetParam();
  ASSERT_EQ(calculate(state), std::nullopt);
  RecordingSurface expected;
  DrawOptions options;
  options.tracer = TracerKind::reference;
  drawFlowNet(state, expected, options);
  // Keeps the comparison from passing on two nearly empty pictures.
  ASSERT_GT(expected.lineOps().size(), 200u);
  for (int threads : {1, 2, 7}) {
    RecordingSurface actual;
    options.tracer = TracerKind::fast;
    options.threads = threads;
    drawFlowNet(state, actual, options);
    ASSERT_EQ(actual.ops().size(), expected.ops().size()) << threads << " threads";
    EXPECT_TRUE(actual.ops() == expected.ops()) << threads << " threads";
  }
}

TEST_P(StartProblems, FastTracerMatchesReferenceOnTheHeadField) {
  ProblemState state;
  state.problem.problemType = GetParam();
  ASSERT_EQ(calculate(state), std::nullopt);
  TracerWorkingSet work;
  work.resize(state.result.resultNx, state.result.resultNz);
  // The working arrays are filled from index 1, so result index i goes to i + 1. The head grid
  // below is shifted by one in the same way.
  for (int i = 0; i < state.result.resultNx; ++i) work.workX[i + 1] = state.result.xCoords[i];
  for (int j = 0; j < state.result.resultNz; ++j) work.workZ[j + 1] = state.result.zCoords[j];
  std::copy_n(state.result.headGrid.begin(), state.result.resultNx * state.result.resultNz,
              work.workGrid.begin() + 1);
  // The default levels, and levels exactly on node values.
  work.workLevels.assign(state.levels.headLevels.begin(),
                         state.levels.headLevels.begin() + state.levels.headLevelCount);
  for (int i = 0; i < state.result.resultNx * state.result.resultNz; i += 97)
    work.workLevels.push_back(state.result.headGrid[i]);
  // Counted after the node values are appended, so that they are included.
  work.levelCount = static_cast<int32_t>(work.workLevels.size());
  expectSameAsReference(work, state.result.resultNx, state.result.resultNz);
}

INSTANTIATE_TEST_SUITE_P(Types, StartProblems,
                         ::testing::ValuesIn(quorlan::testing::registeredProblemTypes()),
                         [](const auto& info) { return "type" + std::to_string(info.param); });

}  // namespace
}  // namespace quorlan
