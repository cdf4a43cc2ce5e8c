#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "model/std_fallbacks.h"
#include "plot/contour_tracer.h"
#include "plot/tracing_core.h"

namespace quorlan {

namespace {

// Runs work(0) .. work(workers - 1), each on a thread of its own. A share whose
// thread cannot be started runs on the calling thread; the first exception of any
// share (memory running out, say) is thrown on the calling thread once every
// thread has finished.
template <typename Work>
void runOnWorkers(int workers, Work&& work) {
  if (workers <= 1) {
    work(0);
    return;
  }
  std::mutex failureMutex;
  std::exception_ptr failure;
  auto share = [&](int w) noexcept {
    try {
      work(w);
    } catch (...) {
      const std::lock_guard lock(failureMutex);
      if (!failure) failure = std::current_exception();
    }
  };
  int started = 1;
  {
    std::vector<fallback::JoiningThread> others;
    try {
      others.reserve(static_cast<size_t>(workers - 1));
      for (; started < workers; ++started) others.emplace_back([&share, started] { share(started); });
    } catch (...) {
      // No memory or no thread to be had: the shares not started run here.
    }
    share(0);
    for (int w = started; w < workers; ++w) share(w);
  }  // the threads join here
  if (failure) std::rethrow_exception(failure);
}

struct SortedLevel {
  float value;
  int32_t listIndex;
};

// The lines of one level, in the order they are drawn.
// A level's pieces: their points one after another, and each piece's length with
// kContinuesBit set when it goes on from the piece before.
constexpr uint32_t kContinuesBit = 0x80000000u;
struct LevelLines {
  std::vector<WorldPoint> points;
  std::vector<uint32_t> lengths;
};

// First index of sorted `values` not below x (lower bound), trying `guess` first:
// neighbouring nodes mostly fall between the same two levels.
inline uint32_t lowerBoundNear(const std::vector<float>& values, float x, uint32_t guess) {
  const size_t n = values.size();
  if ((guess == 0 || values[guess - 1] < x) && (guess == n || !(values[guess] < x))) return guess;
  return static_cast<uint32_t>(std::lower_bound(values.begin(), values.end(), x) - values.begin());
}

// First index of sorted `values` above x (upper bound), trying `guess` first.
inline uint32_t upperBoundNear(const std::vector<float>& values, float x, uint32_t guess) {
  const size_t n = values.size();
  if ((guess == 0 || !(x < values[guess - 1])) && (guess == n || x < values[guess])) return guess;
  return static_cast<uint32_t>(std::upper_bound(values.begin(), values.end(), x) - values.begin());
}

// Calls visit(n, from, to) for every triangle of strips stripBegin .. stripEnd - 1,
// in ascending number, whose value range holds the sorted levels from .. to - 1
// (min <= level <= max), skipping triangles with a node that is not finite. The
// level indices are found once per node: the lower bound of a triangle's minimum
// is the least lower bound of its nodes, the upper bound of its maximum the
// greatest upper bound.
template <typename Visit>
void forEachTriangleSpan(const tracing::GridView& g, const std::vector<float>& values, int64_t stripBegin,
                         int64_t stripEnd, Visit&& visit) {
  const size_t rows = static_cast<size_t>(g.rows);
  constexpr uint32_t kNotFinite = std::numeric_limits<uint32_t>::max();
  std::vector<uint32_t> lowA(rows), highA(rows), lowB(rows), highB(rows);
  auto fillColumn = [&](int64_t c, std::vector<uint32_t>& low, std::vector<uint32_t>& high) {
    uint32_t lowGuess = 0, highGuess = 0;
    for (size_t r = 0; r < rows; ++r) {
      const float v = g.value(c, static_cast<int64_t>(r));
      if (!std::isfinite(v)) {
        low[r] = kNotFinite;
        continue;
      }
      low[r] = lowGuess = lowerBoundNear(values, v, lowGuess);
      high[r] = highGuess = upperBoundNear(values, v, highGuess);
    }
  };
  fillColumn(stripBegin, lowA, highA);
  for (int64_t c = stripBegin; c < stripEnd; ++c) {
    fillColumn(c + 1, lowB, highB);
    const int64_t firstOfStrip = c * g.T + 1;
    for (size_t r = 0; r + 1 < rows; ++r) {
      const int64_t lower = firstOfStrip + 2 * static_cast<int64_t>(r);
      // Lower: P(c, r), P(c + 1, r), P(c, r + 1); upper: P(c, r + 1), P(c + 1, r), P(c + 1, r + 1).
      if (lowA[r] != kNotFinite && lowB[r] != kNotFinite && lowA[r + 1] != kNotFinite) {
        const uint32_t from = std::min({lowA[r], lowB[r], lowA[r + 1]});
        const uint32_t to = std::max({highA[r], highB[r], highA[r + 1]});
        if (from < to) visit(lower, from, to);
      }
      if (lowA[r + 1] != kNotFinite && lowB[r] != kNotFinite && lowB[r + 1] != kNotFinite) {
        const uint32_t from = std::min({lowA[r + 1], lowB[r], lowB[r + 1]});
        const uint32_t to = std::max({highA[r + 1], highB[r], highB[r + 1]});
        if (from < to) visit(lower + 1, from, to);
      }
    }
    std::swap(lowA, lowB);
    std::swap(highA, highB);
  }
}

}  // namespace

void FastContourTracer::DrawContours(DrawingSurface& surface, int32_t columns, int32_t rows) {
  Trace(columns, rows, drawingPieces(surface, transform, sink));
}

void FastContourTracer::Trace(int32_t columns, int32_t rows, const PieceOut& out) {
  tracing::GridView g;
  if (!tracing::makeGridView(work, columns, rows, g)) return;
  if (g.N >= std::numeric_limits<uint32_t>::max()) {
    // Buckets keep triangle numbers in 32 bits; no grid the program makes comes near.
    ContourTracer reference;
    reference.work = work;
    reference.Trace(columns, rows, out);
    return;
  }
  const tracing::GridRange range = tracing::gridRange(g);
  if (range.flat()) return;

  const int32_t levelTotal = static_cast<int32_t>(
      std::clamp<int64_t>(work.levelCount, 0, static_cast<int64_t>(work.workLevels.size())));
  // The levels that can mark a triangle, sorted by value so that the levels a
  // triangle spans are one run of them.
  std::vector<SortedLevel> sorted;
  for (int32_t k = 0; k < levelTotal; ++k) {
    const float level = work.workLevels[static_cast<size_t>(k)];
    if (std::isnan(level) || level > range.maximum) continue;
    sorted.push_back({level, k});
  }
  if (sorted.empty()) return;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const SortedLevel& a, const SortedLevel& b) { return a.value < b.value; });
  const size_t S = sorted.size();
  std::vector<float> sortedValues(S);
  std::vector<int64_t> sortedPosition(static_cast<size_t>(levelTotal), -1);
  for (size_t i = 0; i < S; ++i) {
    sortedValues[i] = sorted[i].value;
    sortedPosition[static_cast<size_t>(sorted[i].listIndex)] = static_cast<int64_t>(i);
  }

  const int64_t T = g.T, N = g.N;
  const int64_t strips = columns - 1;
  const int hardware = std::max(static_cast<int>(std::thread::hardware_concurrency()), 1);
  int workers = threads > 0 ? threads : hardware;
  if (N * static_cast<int64_t>(S) < minParallelWork) workers = 1;
  workers = static_cast<int>(std::min<int64_t>(workers, strips));

  // Each worker sweeps its own run of strips, in ascending triangle order, so the
  // buckets fill in ascending order without sorting.
  auto stripBegin = [&](int w) { return strips * w / workers; };

  // Triangles per worker and sorted level.
  std::vector<std::vector<int64_t>> counts(static_cast<size_t>(workers));
  runOnWorkers(workers, [&](int w) {
    std::vector<int64_t> diff(S + 1, 0);
    forEachTriangleSpan(g, sortedValues, stripBegin(w), stripBegin(w + 1),
                        [&](int64_t, uint32_t from, uint32_t to) {
                          ++diff[from];
                          --diff[to];
                        });
    std::vector<int64_t>& own = counts[static_cast<size_t>(w)];
    own.assign(S, 0);
    int64_t sum = 0;
    for (size_t i = 0; i < S; ++i) own[i] = (sum += diff[i]);
  });
  std::vector<int64_t> total(S, 0);
  for (const auto& own : counts)
    for (size_t i = 0; i < S; ++i) total[i] += own[i];

  std::vector<std::vector<uint64_t>> markWords(static_cast<size_t>(workers));

  // Levels in list order, in chunks whose buckets stay within the bound.
  int32_t chunkBegin = 0;
  while (chunkBegin < levelTotal) {
    int32_t chunkEnd = chunkBegin;
    int64_t entries = 0;
    while (chunkEnd < levelTotal) {
      const int64_t position = sortedPosition[static_cast<size_t>(chunkEnd)];
      const int64_t add = position < 0 ? 0 : total[static_cast<size_t>(position)];
      if (chunkEnd > chunkBegin && entries + add > maxBucketEntries) break;
      entries += add;
      ++chunkEnd;
    }

    // The chunk's levels in sorted order.
    std::vector<size_t> members;  // sorted positions
    for (size_t i = 0; i < S; ++i)
      if (sorted[i].listIndex >= chunkBegin && sorted[i].listIndex < chunkEnd) members.push_back(i);
    const size_t M = members.size();
    std::vector<size_t> memberOfLevel(static_cast<size_t>(chunkEnd - chunkBegin), 0);
    for (size_t j = 0; j < M; ++j)
      memberOfLevel[static_cast<size_t>(sorted[members[j]].listIndex - chunkBegin)] = j;
    std::vector<float> memberValues(M);
    std::vector<int64_t> base(M + 1, 0);
    for (size_t j = 0; j < M; ++j) {
      memberValues[j] = sortedValues[members[j]];
      base[j + 1] = base[j] + total[members[j]];
    }

    std::vector<uint32_t> buckets(static_cast<size_t>(base[M]));
    if (M > 0) {
      runOnWorkers(workers, [&](int w) {
        std::vector<int64_t> cursor(M);
        for (size_t j = 0; j < M; ++j) {
          cursor[j] = base[j];
          for (int before = 0; before < w; ++before)
            cursor[j] += counts[static_cast<size_t>(before)][members[j]];
        }
        forEachTriangleSpan(g, memberValues, stripBegin(w), stripBegin(w + 1),
                            [&](int64_t n, uint32_t from, uint32_t to) {
                              for (uint32_t j = from; j < to; ++j)
                                buckets[static_cast<size_t>(cursor[j]++)] = static_cast<uint32_t>(n);
                            });
      });
    }

    std::vector<LevelLines> lines(M);
    std::atomic<size_t> nextLevel{0};
    runOnWorkers(static_cast<int>(std::min<size_t>(static_cast<size_t>(workers), std::max<size_t>(M, 1))),
                 [&](int w) {
                   std::vector<uint64_t>& words = markWords[static_cast<size_t>(w)];
                   if (words.empty()) words.assign(static_cast<size_t>(N / 64 + 1), 0);
                   tracing::BitMarks marks{words.data()};
                   for (size_t j; (j = nextLevel.fetch_add(1)) < M;) {
                     const float level = memberValues[j];
                     const uint32_t* bucket = buckets.data() + base[j];
                     const uint32_t* bucketEnd = buckets.data() + base[j + 1];
                     for (const uint32_t* p = bucket; p != bucketEnd; ++p) marks.set(*p);
                     LevelLines& store = lines[j];
                     auto keep = [&store](std::span<const WorldPoint> points, bool continues) {
                       store.points.insert(store.points.end(), points.begin(), points.end());
                       store.lengths.push_back(static_cast<uint32_t>(points.size()) |
                                               (continues ? kContinuesBit : 0u));
                     };
                     auto startAt = [&](int64_t n) {
                       if (marks.test(n)) tracing::traceLine(g, level, n, marks, keep);
                     };
                     for (int64_t n = T + 1; n <= N - T + 1; n += T) startAt(n);
                     for (int64_t n = 2 * T; n <= N; n += T) startAt(n);
                     for (int64_t n = N - T + 2; n <= N; n += 2) startAt(n);
                     for (const uint32_t* p = bucket; p != bucketEnd; ++p) startAt(*p);
                     for (const uint32_t* p = bucket; p != bucketEnd; ++p) marks.clear(*p);
                   }
                 });

    for (int32_t k = chunkBegin; k < chunkEnd; ++k) {
      const int64_t position = sortedPosition[static_cast<size_t>(k)];
      if (position < 0) continue;
      const size_t j = memberOfLevel[static_cast<size_t>(k - chunkBegin)];
      const LevelLines& found = lines[j];
      const float level = memberValues[j];
      size_t offset = 0;
      for (const uint32_t entry : found.lengths) {
        const uint32_t length = entry & ~kContinuesBit;
        std::span<const WorldPoint> points(found.points.data() + offset, length);
        offset += length;
        out(level, points, (entry & kContinuesBit) != 0);
      }
    }
    chunkBegin = chunkEnd;
  }
}

}  // namespace quorlan
