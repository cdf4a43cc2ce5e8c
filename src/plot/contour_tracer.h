// Contour lines of one scalar field sampled on a rectilinear grid.
//
// Notation
//  - The working set (TracerWorkingSet) is indexed from 1, as the tracer has always
//    read it: the value of grid point P(c, r), column c = 0 .. columns - 1 and
//    row r = 0 .. rows - 1, is workGrid[1 + r + c * rows] (rows fastest);
//    workX[c + 1] is the x of column c, workZ[r + 1] the vertical (plan: y)
//    coordinate of row r. Entry 0 of each list is not read. Coordinates need not
//    be evenly spaced.
//  - Cell (c, r) has the corners P(c, r), P(c + 1, r), P(c, r + 1), P(c + 1, r + 1)
//    and is split along the diagonal P(c + 1, r) - P(c, r + 1):
//        lower triangle: V1 = P(c, r),     V2 = P(c + 1, r), V3 = P(c, r + 1)
//        upper triangle: V1 = P(c, r + 1), V2 = P(c + 1, r), V3 = P(c + 1, r + 1)
//    Edges are named by their vertices: V1-V2, V1-V3, V2-V3.
//  - Column pair c, c + 1 is strip c of T = 2 (rows - 1) triangles; triangles are
//    numbered 1 .. N = T (columns - 1): lower of cell (c, r) is c T + 2 r + 1 (odd),
//    upper is c T + 2 r + 2 (even).
//  - An edge is crossed by level L when its end values lie strictly on opposite
//    sides of L; the crossing A + t (B - A), t = (L - fA) / (fB - fA), is always
//    interpolated from V1 on V1-V2 and V1-V3 and from V2 on V2-V3. Values are
//    compared exactly.
//
// Algorithm (per level, in list order)
//  1. Levels above the grid maximum are skipped; a flat grid (range < 1e-20)
//     draws nothing at all.
//  2. Every triangle with min(f) <= L <= max(f) is marked.
//  3. Lines start from marked triangles visited in four passes: the lower
//     triangles of row 0 of strips 1 onward, the top upper triangles of strips 1
//     onward, every upper triangle of the last strip, then every number from the
//     first to the last marked one.
//  4. A line follows edge crossings from triangle to triangle, clearing marks, and
//     ends at the grid border, at an unmarked triangle or at a vertex on the
//     level; it is handed to the surface in pieces of at most 50 points.
// Nodes whose value is not finite are left out: the triangles around them are
// never marked and they do not count towards the grid's range.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "model/plane_geometry.h"
#include "plot/drawing_surface.h"

namespace quorlan {

// How far from the origin a logical position may lie: thousands of windows away,
// yet small enough that adding a frame offset, and every surface's scaling to its
// device units, stays within 32 bits.
inline constexpr double kLogicalLimit = 16'777'216.0;

// A floating-point logical position truncated toward zero, clamped to
// +-kLogicalLimit first (NaN gives 0), so no value makes the conversion undefined
// and a point far outside the window still reaches every surface safely.
int32_t truncateToLogical(double value);

// A world position in double precision (a point under the pointer, a tick).
struct WorldPosition {
  double x = 0.0;
  double z = 0.0;
  bool operator==(const WorldPosition&) const = default;
};

// World point -> logical point through the plot frame:
//   sx = trunc((x - plotXMin) * xScale + plotFrame.left)
//   sy = trunc((z - plotZMin) * zScale + plotFrame.bottom)
// formed in double and truncated once.
struct PlotTransform {
  LogicalRect plotFrame{180, 220, 1150, 920};
  float xScale = 1.0f;
  float zScale = 1.0f;
  float plotXMin = 0.0f;
  float plotZMin = 0.0f;

  int32_t mapX(float x) const;
  int32_t mapZ(float z) const;
  // The inverse of the mapping before its truncation: the world position at a
  // logical position (which need not be a whole unit).
  WorldPosition toWorld(double logicalX, double logicalY) const;
};

// The grid, coordinates and levels one tracing reads (see Notation).
struct TracerWorkingSet {
  std::vector<float> workGrid;  // 1 + columns * rows entries
  std::vector<float> workX;     // 1 + columns entries
  std::vector<float> workZ;     // 1 + rows entries
  int32_t levelCount = 0;
  std::vector<float> workLevels;  // levelCount entries, drawn in list order

  // Sizes the lists for a grid of columns x rows and zeroes entry 0 of each.
  void resize(int32_t columns, int32_t rows);
};

class ContourSink;

// Where a tracer puts the pieces of each line, with their level; `continues` is
// true for a piece that goes on from the previous one (a line longer than 50
// points comes in several pieces).
using PieceOut = std::function<void(float level, std::span<const WorldPoint> points, bool continues)>;

// The tracer as the program has always traced: one marking sweep over every
// triangle per level. It is the reference the fast tracer is checked against.
class ContourTracer {
 public:
  TracerWorkingSet work;
  PlotTransform transform;
  ContourSink* sink = nullptr;  // optional; told of each piece (field "", band 0) before it is drawn

  // Traces every level of work.workLevels over the working grid of columns x rows.
  // A grid of fewer than two columns or two rows, or a working set too short for
  // the size, traces nothing.
  void Trace(int32_t columns, int32_t rows, const PieceOut& out);
  // The same lines drawn on the surface with its current pen through transform.
  void DrawContours(DrawingSurface& surface, int32_t columns, int32_t rows);

 private:
  std::vector<uint8_t> marks_;  // reused between calls
};

// The same lines in the same order, traced in time proportional to what is
// drawn: each level visits only the triangles whose range holds it, and levels
// are traced on several threads into buffers handed to the surface in list order.
// Buffers are bounded: levels are taken in chunks.
class FastContourTracer {
 public:
  TracerWorkingSet work;
  PlotTransform transform;
  ContourSink* sink = nullptr;
  int threads = 0;  // 0: every core
  // Upper bound on the (triangle, level) pairs bucketed at once; a chunk always
  // holds at least one level.
  int64_t maxBucketEntries = 4'000'000;
  // Below this many triangle-level pairs the work stays on the calling thread.
  int64_t minParallelWork = 4'000'000;

  void Trace(int32_t columns, int32_t rows, const PieceOut& out);
  void DrawContours(DrawingSurface& surface, int32_t columns, int32_t rows);
};

// The pieces of a tracing drawn on a surface through a transform, after telling
// the sink (when there is one) of each.
PieceOut drawingPieces(DrawingSurface& surface, const PlotTransform& transform, ContourSink* sink);

}  // namespace quorlan
