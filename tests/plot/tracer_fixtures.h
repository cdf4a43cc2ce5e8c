// Small grids for the tracer tests and what a tracing of them drew.
#pragma once

#include <functional>
#include <ostream>
#include <span>
#include <vector>

#include "plot/contour_sink.h"
#include "plot/contour_tracer.h"
#include "plot/recording_surface.h"

namespace quorlan {

inline void PrintTo(const WorldPoint& p, std::ostream* out) {
  *out << "(" << p.x << ", " << p.z << ")";
}
inline void PrintTo(const DrawOp& op, std::ostream* out) {
  *out << toString(op);
}

}  // namespace quorlan

namespace quorlan::testing_support {

// A working set of columns x rows with coordinates x = c, z = r and values f(c, r).
inline TracerWorkingSet unitGrid(int columns, int rows, const std::function<float(int, int)>& f,
                                 std::vector<float> levels) {
  TracerWorkingSet work;
  work.resize(columns, rows);
  for (int c = 0; c < columns; ++c) work.workX[c + 1] = static_cast<float>(c);
  for (int r = 0; r < rows; ++r) work.workZ[r + 1] = static_cast<float>(r);
  for (int c = 0; c < columns; ++c)
    for (int r = 0; r < rows; ++r) work.workGrid[1 + r + c * rows] = f(c, r);
  work.levelCount = static_cast<int32_t>(levels.size());
  work.workLevels = std::move(levels);
  return work;
}

// Logical = 100 x world, so the recorded positions read as world hundredths.
inline PlotTransform hundredfold() {
  PlotTransform t;
  t.plotFrame = LogicalRect{0, 0, 1000, 1000};
  t.xScale = 100.0f;
  t.zScale = 100.0f;
  return t;
}

struct TracedLine {
  float level;
  std::vector<WorldPoint> points;
  bool continues = false;
  bool operator==(const TracedLine&) const = default;
};

class LineCollector : public ContourSink {
 public:
  std::vector<TracedLine> lines;
  void piece(const ContourPiece& piece) override {
    lines.push_back({piece.level, {piece.points.begin(), piece.points.end()}, piece.continues});
  }
};

// What a tracer drew: the surface calls and the world lines.
struct Tracing {
  std::vector<DrawOp> ops;
  std::vector<TracedLine> lines;
};

template <typename Tracer>
Tracing traceWith(Tracer& tracer, const TracerWorkingSet& work, int columns, int rows,
                  PlotTransform transform = hundredfold()) {
  RecordingSurface surface;
  LineCollector collector;
  tracer.work = work;
  tracer.transform = transform;
  tracer.sink = &collector;
  tracer.DrawContours(surface, columns, rows);
  return {surface.ops(), collector.lines};
}

}  // namespace quorlan::testing_support
