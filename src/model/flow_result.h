// What a calculation produced: the extent it covered, the grid coordinates, head
// and stream function at every node, their extremes and the stream-function bands.
//
// Grid layout: column i and row j of a field is at nodeIndex(i, j, rows), rows
// fastest, so each column is one contiguous block. Every reader uses resultNx and
// resultNz, which the wells and layered layouts may make differ from the request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace quorlan {

// The one place that knows how a grid of `rows` rows is laid out in memory.
constexpr size_t nodeIndex(int64_t column, int64_t row, int64_t rows) {
  return static_cast<size_t>(row + column * rows);
}

// One streamline traced through the discharge: its points x0, y0, x1, y1, ...
// downstream, and the running sum of the inflow at its seed (m³/day), which
// stands for the level of psi it would be a contour of.
struct TracedStreamline {
  float discharge = 0.0f;
  std::vector<float> points;
  bool operator==(const TracedStreamline&) const = default;
};

struct FlowResult {
  int32_t resultNx = 51;  // columns the coordinates and grids are laid out with
  int32_t resultNz = 51;  // rows the coordinates and grids are laid out with

  // Extent of the computed domain (plan: z is y).
  float plotXMin = 0.0f;
  float plotXMax = 1000.0f;
  float plotZMin = 0.0f;
  float plotZMax = 1000.0f;

  std::vector<float> xCoords;   // >= resultNx
  std::vector<float> zCoords;   // >= resultNz, ascending
  std::vector<float> headGrid;  // >= resultNx * resultNz
  std::vector<float> psiGrid;   // >= resultNx * resultNz
  float headMin = 0.0f;
  float headMax = 0.0f;
  float psiMin = 0.0f;
  float psiMax = 0.0f;

  // Wells problem: the stream function is traced in bands of rows that never
  // reach across a well's cut; entry c is the row just below cut c, the last
  // entry resultNz.
  int32_t psiBandCount = 2;
  std::vector<int32_t> psiBandEnd{1, 0, 0};  // >= psiBandCount entries

  // The plan with line or area sinks, whose psi is multivalued: its streamlines,
  // traced through the discharge from seeds at equal discharge; the flow net draws
  // them in place of contours of psi. Empty for every other problem.
  std::vector<TracedStreamline> tracedStreamlines;

  // The parameterFingerprint (result_fingerprint.h) of the problem these results
  // were calculated from; empty before the first calculation and once the grids
  // are cleared.
  std::optional<uint64_t> parameterFingerprint;

  size_t node(int64_t column, int64_t row) const { return nodeIndex(column, row, resultNz); }
  float head(int64_t column, int64_t row) const { return headGrid[node(column, row)]; }
  float psi(int64_t column, int64_t row) const { return psiGrid[node(column, row)]; }
  float& head(int64_t column, int64_t row) { return headGrid[node(column, row)]; }
  float& psi(int64_t column, int64_t row) { return psiGrid[node(column, row)]; }

  bool operator==(const FlowResult&) const = default;
};

}  // namespace quorlan
