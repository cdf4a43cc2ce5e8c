/*
 * Checks how work is split among threads: parallelChunks hands out ranges of items and
 * runGridSweep builds on the same idea for a grid, preparing a block of rows before evaluating its
 * columns. The tests count visits to show that nothing is skipped or done twice, and cover
 * cancelling, exceptions and progress.
 */
#include "solvers/grid_sweep.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <vector>

namespace quorlan {
namespace {

struct ChunkCase {
  int64_t count;
  int64_t chunk;
  int threads;
};

class ParallelChunks : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(ParallelChunks, HandOutEveryItemExactlyOnce) {
  const ChunkCase c = GetParam();
  // Atomic counters, so that an item handed to two threads shows up as 2 instead of being lost in
  // a race.
  std::vector<std::atomic<int>> seen(static_cast<size_t>(c.count));
  int64_t reported = 0;
  const bool finished = parallelChunks(
      c.count, c.chunk, c.threads, nullptr,
      [&](int64_t begin, int64_t end) {
        // A chunk size of 0, as in the case with 999 items, is treated as 1.
        EXPECT_LE(end - begin, std::max<int64_t>(c.chunk, 1));
        for (int64_t i = begin; i < end; ++i) seen[i]++;
      },
      [&](int64_t items) { reported += items; });  // under the lock: no race
  EXPECT_TRUE(finished);
  for (int64_t i = 0; i < c.count; ++i) ASSERT_EQ(seen[i].load(), 1) << i;
  EXPECT_EQ(reported, c.count);
}

// The shapes include no items, a chunk as large as the whole, more threads than items, and zero
// threads.
INSTANTIATE_TEST_SUITE_P(Shapes, ParallelChunks,
                         ::testing::Values(ChunkCase{0, 4, 3}, ChunkCase{1, 4, 3}, ChunkCase{1000, 7, 1},
                                           ChunkCase{1000, 7, 2}, ChunkCase{1000, 7, 7},
                                           ChunkCase{1000, 1000, 8}, ChunkCase{999, 0, 4},
                                           ChunkCase{50, 1, 1000}, ChunkCase{300, 3, 0}));

TEST(ParallelChunks, StopHandingOutWorkOnceCancelled) {
  std::atomic<bool> cancel{false};
  std::atomic<int64_t> done{0};
  const bool finished = parallelChunks(10000, 1, 4, &cancel, [&](int64_t, int64_t) {
    // Chunks already running still finish, so the exact final count is open.
    if (++done == 100) cancel = true;
  });
  EXPECT_FALSE(finished);
  EXPECT_LT(done.load(), 10000);
}

TEST(ParallelChunks, RethrowAWorkersExceptionOnTheCallingThread) {
  std::atomic<int64_t> done{0};
  EXPECT_THROW(parallelChunks(1000, 1, 4, nullptr,
                              [&](int64_t begin, int64_t) {
                                if (begin == 500) throw std::bad_alloc();
                                ++done;
                              }),
               std::bad_alloc);
  EXPECT_LT(done.load(), 1000);
}

TEST(RunGridSweep, VisitsEveryNodeOnceInBlocksOfRowsThatFitTheBudget) {
  // 64 MB of tables per row forces one row per block.
  for (const size_t rowBytes : {size_t{8}, size_t{64} << 20}) {
    const int nx = 13, nz = 9;
    std::vector<int> visits(nx * nz, 0);
    std::vector<int> prepared(nz, 0);
    int blocks = 0;
    GridSweep sweep;
    sweep.nx = nx;
    sweep.nz = nz;
    sweep.rowTableBytes = rowBytes;
    sweep.beginBlock = [&](int, int) { ++blocks; };
    sweep.prepareRows = [&](int begin, int end) {
      for (int j = begin; j < end; ++j) prepared[j]++;
    };
    sweep.evaluateColumn = [&](int i, int begin, int end) {
      for (int j = begin; j < end; ++j) {
        // A column may read its rows' tables only after prepareRows has filled them, once per row.
        EXPECT_EQ(prepared[j], 1);
        visits[j + i * nz]++;
      }
    };
    CalculationOptions options;
    options.threads = 3;
    double last = 0.0;
    options.progress = [&](double f) {
      EXPECT_GE(f, last);
      last = f;
    };
    EXPECT_TRUE(runGridSweep(sweep, options));
    // Nine rows of 8 bytes fit into one block, while 64 MB per row gives nine blocks.
    EXPECT_EQ(blocks, rowBytes > 1000 ? nz : 1);
    for (int v : visits) EXPECT_EQ(v, 1);
    EXPECT_EQ(last, 1.0);
  }
}

}  // namespace
}  // namespace quorlan
