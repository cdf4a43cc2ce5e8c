#include "solvers/grid_sweep.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "model/std_fallbacks.h"

namespace quorlan {

namespace {

// Row tables of one block stay below this, whatever the grid's shape.
constexpr size_t kRowTableBudget = size_t{64} << 20;
// Below this many nodes a chunk is not worth handing to another thread.
constexpr int64_t kNodesPerChunk = 16384;
// Rows of a block times the cost of a node stay below this.
constexpr int64_t kWorkPerColumnOfBlock = int64_t{1} << 18;
// More threads than this only cost their stacks.
constexpr int kMostThreads = 256;

bool cancelled(const std::atomic<bool>* cancel) {
  return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

}  // namespace

int resolvedThreadCount(int threads) {
  if (threads > 0) return std::min(threads, kMostThreads);
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? static_cast<int>(cores) : 1;
}

bool parallelChunks(int64_t count, int64_t chunk, int threads, const std::atomic<bool>* cancel,
                    const std::function<void(int64_t, int64_t)>& body,
                    const std::function<void(int64_t)>& done) {
  if (count <= 0) return !cancelled(cancel);
  chunk = std::max<int64_t>(chunk, 1);
  const int64_t chunks = (count + chunk - 1) / chunk;
  const int workers = static_cast<int>(std::min<int64_t>(resolvedThreadCount(threads), chunks));

  std::atomic<int64_t> next{0};
  std::mutex doneMutex;
  // The first exception of any thread stops the others and is rethrown here.
  std::atomic<bool> failed{false};
  std::exception_ptr failure;
  auto work = [&] {
    try {
      for (;;) {
        if (cancelled(cancel) || failed.load(std::memory_order_relaxed)) return;
        const int64_t begin = next.fetch_add(chunk, std::memory_order_relaxed);
        if (begin >= count) return;
        const int64_t end = std::min(begin + chunk, count);
        body(begin, end);
        if (done) {
          std::lock_guard lock(doneMutex);
          done(end - begin);
        }
      }
    } catch (...) {
      std::lock_guard lock(doneMutex);
      if (!failure) failure = std::current_exception();
      failed = true;
    }
  };
  {
    std::vector<fallback::JoiningThread> pool;
    pool.reserve(static_cast<size_t>(workers > 1 ? workers - 1 : 0));
    for (int t = 1; t < workers; ++t) {
      try {
        pool.emplace_back(work);
      } catch (const std::system_error&) {
        break;  // no more threads to be had: the ones running share the work
      }
    }
    work();
  }  // the pool joins here
  if (failure) std::rethrow_exception(failure);
  return !cancelled(cancel);
}

bool runGridSweep(const GridSweep& sweep, const CalculationOptions& options) {
  if (sweep.nx <= 0 || sweep.nz <= 0) return !cancelled(options.cancel);
  const int64_t cost = std::max(sweep.nodeCost, 1);
  // Blocks small enough for their tables and for one column of a block to be a
  // short piece of work, so that progress and Cancel answer quickly.
  const size_t rowsForTables = kRowTableBudget / std::max<size_t>(sweep.rowTableBytes, 1);
  const size_t rowsForWork = static_cast<size_t>(std::max<int64_t>(kWorkPerColumnOfBlock / cost, 1));
  const int blockRows = static_cast<int>(
      std::clamp<size_t>(std::min(rowsForTables, rowsForWork), 1, static_cast<size_t>(sweep.nz)));
  const int64_t total = static_cast<int64_t>(sweep.nx) * sweep.nz;
  // A grid that fits one chunk is done before other threads would have started.
  const int threads = total * cost <= kNodesPerChunk ? 1 : options.threads;
  int64_t nodesDone = 0;

  for (int blockBegin = 0; blockBegin < sweep.nz; blockBegin += blockRows) {
    const int blockEnd = std::min(sweep.nz, blockBegin + blockRows);
    const int rows = blockEnd - blockBegin;
    if (sweep.beginBlock) sweep.beginBlock(blockBegin, blockEnd);
    if (sweep.prepareRows) {
      const bool finished =
          parallelChunks(rows, sweep.rowsPerChunk, threads, options.cancel, [&](int64_t begin, int64_t end) {
            sweep.prepareRows(blockBegin + static_cast<int>(begin), blockBegin + static_cast<int>(end));
          });
      if (!finished) return false;
    }
    const int64_t columnsPerChunk = std::max<int64_t>(1, kNodesPerChunk / (rows * cost));
    const bool finished = parallelChunks(
        sweep.nx, columnsPerChunk, threads, options.cancel,
        [&](int64_t begin, int64_t end) {
          for (int64_t i = begin; i < end; ++i)
            sweep.evaluateColumn(static_cast<int>(i), blockBegin, blockEnd);
        },
        [&](int64_t columns) {
          nodesDone += columns * rows;
          if (options.progress) options.progress(static_cast<double>(nodesDone) / static_cast<double>(total));
        });
    if (!finished) return false;
  }
  return true;
}

}  // namespace quorlan
