// Walks a result grid the way the table-driven solutions need it: rows in blocks
// whose per-row tables fit a fixed memory budget, and within a block first the row
// tables, then every column, both spread over worker threads.
//
// Each node is computed by exactly one call, from tables that do not depend on how
// the work was split, so the results are the same bits for any thread count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "solvers/calculation_options.h"

namespace quorlan {

// Runs body(begin, end) over consecutive chunks of [0, count) of `chunk` items on up
// to `threads` threads (0: all cores). After each chunk, done(end - begin) is
// called under a lock. Stops handing out chunks once *cancel is true and then
// returns false. An exception thrown by body or done on any thread stops the work
// and is rethrown on the calling thread once every thread has finished.
bool parallelChunks(int64_t count, int64_t chunk, int threads, const std::atomic<bool>* cancel,
                    const std::function<void(int64_t, int64_t)>& body,
                    const std::function<void(int64_t)>& done = {});

// The threads a request for `threads` means: all cores for 0 or less.
int resolvedThreadCount(int threads);

struct GridSweep {
  int nx = 0;
  int nz = 0;
  size_t rowTableBytes = 0;  // memory the tables of one row take
  int rowsPerChunk = 64;     // rows one thread prepares at a time
  int nodeCost = 1;          // work of one node against a simple series node (e.g. the wells)
  // Called once per block, before its rows are prepared: size the row tables for
  // rows [blockBegin, blockEnd).
  std::function<void(int blockBegin, int blockEnd)> beginBlock;
  // Fill the tables of rows [rowBegin, rowEnd), absolute row numbers within the block.
  std::function<void(int rowBegin, int rowEnd)> prepareRows;
  // Compute column i for rows [blockBegin, blockEnd).
  std::function<void(int column, int blockBegin, int blockEnd)> evaluateColumn;
};

// Runs the sweep; reports the fraction of nodes done through options.progress.
// Returns false when cancelled (the grids are then partly written).
bool runGridSweep(const GridSweep& sweep, const CalculationOptions& options);

}  // namespace quorlan
