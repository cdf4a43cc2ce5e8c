#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "plot/contour_tracer.h"
#include "plot/tracing_core.h"

namespace quorlan {

namespace {

template <typename Work>
void runOnWorkers(int workers, Work&& work) {
  if (workers <= 1) {
    work(0);
    return;
  }
  std::vector<std::jthread> others;
  others.reserve(static_cast<size_t>(workers - 1));
  for (int w = 1; w < workers; ++w) others.emplace_back([&work, w] { work(w); });
  work(0);
}

struct SortedLevel {
  float value;
  int32_t listIndex;
};

// The lines of one level, in the order they are drawn.
struct LevelLines {
  std::vector<WorldPoint> points;
  std::vector<uint32_t> lengths;
};

// The levels of sorted `values` within [low, high]: indices from .. to - 1.
inline void levelSpan(const std::vector<float>& values, float low, float high, size_t& from, size_t& to) {
  from = static_cast<size_t>(std::lower_bound(values.begin(), values.end(), low) - values.begin());
  to = static_cast<size_t>(
      std::upper_bound(values.begin() + static_cast<ptrdiff_t>(from), values.end(), high) - values.begin());
}

}  // namespace

void FastContourTracer::DrawContours(DrawingSurface& surface, int32_t columns, int32_t rows) {
  tracing::GridView g;
  if (!tracing::makeGridView(work, columns, rows, g)) return;
  if (g.N >= std::numeric_limits<uint32_t>::max()) {
    // Buckets keep triangle numbers in 32 bits; no grid the program makes comes near.
    ContourTracer reference;
    reference.work = work;
    reference.transform = transform;
    reference.sink = sink;
    reference.DrawContours(surface, columns, rows);
    return;
  }
  const tracing::GridRange range = tracing::gridRange(g);
  if (range.flat()) return;

  const int32_t levelTotal = static_cast<int32_t>(
      std::clamp<int64_t>(work.levelCount, 0, static_cast<int64_t>(work.workLevels.size())));
  // The levels that can mark a triangle, sorted by value so that a triangle finds
  // the levels it spans by two binary searches.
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
  auto firstTriangle = [&](int w) { return strips * w / workers * T + 1; };

  // Triangles per worker and sorted level.
  std::vector<std::vector<int64_t>> counts(static_cast<size_t>(workers));
  runOnWorkers(workers, [&](int w) {
    std::vector<int64_t> diff(S + 1, 0);
    for (int64_t n = firstTriangle(w), end = firstTriangle(w + 1); n < end; ++n) {
      float low, high;
      if (!tracing::triangleRange(g, n, low, high)) continue;
      size_t from, to;
      levelSpan(sortedValues, low, high, from, to);
      if (from < to) {
        ++diff[from];
        --diff[to];
      }
    }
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
        for (int64_t n = firstTriangle(w), end = firstTriangle(w + 1); n < end; ++n) {
          float low, high;
          if (!tracing::triangleRange(g, n, low, high)) continue;
          size_t from, to;
          levelSpan(memberValues, low, high, from, to);
          for (size_t j = from; j < to; ++j)
            buckets[static_cast<size_t>(cursor[j]++)] = static_cast<uint32_t>(n);
        }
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
                     LevelLines& out = lines[j];
                     auto keep = [&out](std::span<const WorldPoint> points) {
                       out.points.insert(out.points.end(), points.begin(), points.end());
                       out.lengths.push_back(static_cast<uint32_t>(points.size()));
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
      const LevelLines& out = lines[j];
      const float level = memberValues[j];
      size_t offset = 0;
      for (uint32_t length : out.lengths) {
        std::span<const WorldPoint> points(out.points.data() + offset, length);
        offset += length;
        if (sink != nullptr) sink->tracedLine(level, points);
        surface.MoveTo(transform.mapX(points[0].x), transform.mapZ(points[0].z));
        for (size_t i = 1; i < points.size(); ++i)
          surface.LineTo(transform.mapX(points[i].x), transform.mapZ(points[i].z));
      }
    }
    chunkBegin = chunkEnd;
  }
}

}  // namespace quorlan
