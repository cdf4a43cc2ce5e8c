/*
 * Turns a filled working set into contour lines, one level at a time. Trace checks the list sizes,
 * finds the grid's range, marks the triangles that hold the level and follows lines from those
 * marks, handing each piece to a callback. DrawContours is the same run with a callback that maps
 * world points to logical units and draws them. The marks are shared by all passes of a level, so
 * the order of the passes decides where lines begin.
 */
#include "plot/contour_tracer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "plot/contour_sink.h"
#include "plot/tracing_core.h"

namespace quorlan {

int32_t truncateToLogical(double value) {
  // std::clamp would let NaN through to the cast, so it is caught first.
  if (std::isnan(value)) return 0;
  return static_cast<int32_t>(std::clamp(value, -kLogicalLimit, kLogicalLimit));
}

int32_t PlotTransform::mapX(float x) const {
  return truncateToLogical((static_cast<double>(x) - plotXMin) * xScale + plotFrame.left);
}

int32_t PlotTransform::mapZ(float z) const {
  return truncateToLogical((static_cast<double>(z) - plotZMin) * zScale + plotFrame.bottom);
}

WorldPosition PlotTransform::toWorld(double logicalX, double logicalY) const {
  return {plotXMin + (logicalX - plotFrame.left) / xScale, plotZMin + (logicalY - plotFrame.bottom) / zScale};
}

void TracerWorkingSet::resize(int32_t columns, int32_t rows) {
  // Negative sizes count as zero, leaving just entry 0, and 64-bit factors keep c * r from
  // overflowing.
  const int64_t c = std::max(columns, 0), r = std::max(rows, 0);
  workGrid.assign(static_cast<size_t>(1 + c * r), 0.0f);
  workX.assign(static_cast<size_t>(1 + c), 0.0f);
  workZ.assign(static_cast<size_t>(1 + r), 0.0f);
}

namespace tracing {

bool makeGridView(const TracerWorkingSet& work, int32_t columns, int32_t rows, GridView& view) {
  if (columns < 2 || rows < 2) return false;
  const int64_t c = columns, r = rows;
  if (static_cast<int64_t>(work.workGrid.size()) < 1 + c * r) return false;
  if (static_cast<int64_t>(work.workX.size()) < 1 + c) return false;
  if (static_cast<int64_t>(work.workZ.size()) < 1 + r) return false;
  view.grid = work.workGrid.data();
  view.xs = work.workX.data();
  view.zs = work.workZ.data();
  view.columns = columns;
  view.rows = rows;
  // For 4 columns and 3 rows, T = 4 and N = 12.
  view.T = 2 * (r - 1);
  view.N = view.T * (c - 1);
  return true;
}

GridRange gridRange(const GridView& g) {
  GridRange range;
  const int64_t count = static_cast<int64_t>(g.columns) * g.rows;
  for (int64_t i = 1; i <= count; ++i) {
    const float v = g.grid[i];
    if (!std::isfinite(v)) continue;
    if (v < range.minimum) range.minimum = v;
    if (v > range.maximum) range.maximum = v;
  }
  return range;
}

}  // namespace tracing

PieceOut drawingPieces(DrawingSurface& surface, const PlotTransform& transform, ContourSink* sink) {
  // The transform is copied, but surface and sink are not and must outlive the returned function.
  // A piece needs at least one point, since points[0] is read unchecked.
  return [&surface, transform, sink](float level, std::span<const WorldPoint> points, bool continues) {
    if (sink != nullptr) sink->piece(ContourPiece{"", level, 0, points, continues});
    surface.MoveTo(transform.mapX(points[0].x), transform.mapZ(points[0].z));
    for (size_t i = 1; i < points.size(); ++i)
      surface.LineTo(transform.mapX(points[i].x), transform.mapZ(points[i].z));
  };
}

void ContourTracer::DrawContours(DrawingSurface& surface, int32_t columns, int32_t rows) {
  Trace(columns, rows, drawingPieces(surface, transform, sink));
}

void ContourTracer::Trace(int32_t columns, int32_t rows, const PieceOut& out) {
  tracing::GridView g;
  if (!tracing::makeGridView(work, columns, rows, g)) return;
  const tracing::GridRange range = tracing::gridRange(g);
  if (range.flat()) return;

  // Triangles count from 1, hence the extra entry. The pointer is taken after assign, which may
  // reallocate.
  marks_.assign(static_cast<size_t>(g.N + 1), 0);
  tracing::ByteMarks marks{marks_.data()};
  const int64_t T = g.T, N = g.N;
  const int32_t levels =
      std::clamp<int64_t>(work.levelCount, 0, static_cast<int64_t>(work.workLevels.size()));

  for (int32_t k = 0; k < levels; ++k) {
    const float level = work.workLevels[static_cast<size_t>(k)];
    if (level > range.maximum) continue;

    int64_t first = 0, last = 0;
    for (int64_t n = 1; n <= N; ++n) {
      float low, high;
      const bool marked = tracing::triangleRange(g, n, low, high) && low <= level && level <= high;
      // Every entry is rewritten, so no mark left by the previous level survives.
      marks_[static_cast<size_t>(n)] = marked;
      if (marked) {
        if (first == 0) first = n;
        last = n;
      }
    }

    auto draw = [&](std::span<const WorldPoint> points, bool continues) { out(level, points, continues); };
    // Marks are tested at the moment of starting, because lines followed earlier clear them.
    auto startAt = [&](int64_t n) {
      if (marks.test(n)) tracing::traceLine(g, level, n, marks, draw);
    };
    // With T = 4 and N = 12 the first three passes try 5, 9, then 8, 12, then 10, 12.
    for (int64_t n = T + 1; n <= N - T + 1; n += T) startAt(n);
    for (int64_t n = 2 * T; n <= N; n += T) startAt(n);
    for (int64_t n = N - T + 2; n <= N; n += 2) startAt(n);
    // first stays 0 when nothing was marked, as for a level below the grid's minimum.
    if (first > 0)
      for (int64_t n = first; n <= last; ++n) startAt(n);
  }
}

}  // namespace quorlan
