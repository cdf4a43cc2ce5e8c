#include "app/cursor_readout.h"

#include <algorithm>
#include <cmath>

#include "model/number_text.h"
#include "plot/flow_net_drawing.h"

namespace quorlan {
namespace {

// Index i with coords[i] <= value <= coords[i + 1] and coords[i] < coords[i + 1].
std::optional<int32_t> cellIndex(const std::vector<float>& coords, int32_t count, double value) {
  if (count < 2 || static_cast<int64_t>(coords.size()) < count) return std::nullopt;
  if (!(value >= coords[0] && value <= coords[count - 1])) return std::nullopt;
  const auto begin = coords.begin();
  const auto end = coords.begin() + count;
  auto upper =
      std::upper_bound(begin, end, static_cast<float>(value), [](float v, float c) { return v < c; });
  int32_t i = static_cast<int32_t>(upper - begin) - 1;
  i = std::clamp(i, 0, count - 2);
  while (i > 0 && !(coords[i] < coords[i + 1])) --i;
  if (!(coords[i] < coords[i + 1])) return std::nullopt;
  return i;
}

}  // namespace

std::optional<double> interpolateGrid(const ProblemState& state, const std::vector<float>& grid, double x,
                                      double z) {
  const int32_t nx = state.result.resultNx;
  const int32_t nz = state.result.resultNz;
  if (nx < 2 || nz < 2 || static_cast<int64_t>(grid.size()) < static_cast<int64_t>(nx) * nz)
    return std::nullopt;
  const auto i = cellIndex(state.result.xCoords, nx, x);
  const auto j = cellIndex(state.result.zCoords, nz, z);
  if (!i || !j) return std::nullopt;
  const double x0 = state.result.xCoords[*i], x1 = state.result.xCoords[*i + 1];
  const double z0 = state.result.zCoords[*j], z1 = state.result.zCoords[*j + 1];
  const double tx = (x - x0) / (x1 - x0);
  const double tz = (z - z0) / (z1 - z0);
  auto at = [&](int32_t column, int32_t row) {
    return static_cast<double>(grid[nodeIndex(column, row, nz)]);
  };
  const double bottom = at(*i, *j) * (1.0 - tx) + at(*i + 1, *j) * tx;
  const double top = at(*i, *j + 1) * (1.0 - tx) + at(*i + 1, *j + 1) * tx;
  return bottom * (1.0 - tz) + top * tz;
}

std::optional<CursorReadout> readoutAt(const ProblemState& state, int width, int height, double px,
                                       double py) {
  const bool headDrawn = state.display.headReady.isOn();
  const bool psiDrawn = state.display.psiReady.isOn();
  if ((!headDrawn && !psiDrawn) || width <= 0 || height <= 0) return std::nullopt;
  const auto frame = plotFrame(state);
  if (!frame) return std::nullopt;
  const double worldWidth = static_cast<double>(state.result.plotXMax) - state.result.plotXMin;
  const double worldHeight = static_cast<double>(state.result.plotZMax) - state.result.plotZMin;
  const double xs = xScale(*frame, worldWidth);
  const double zs = zScale(*frame, worldHeight);
  if (!(xs > 0.0) || !(zs > 0.0)) return std::nullopt;

  const double logicalX = px * kLogicalWidth / width;
  const double logicalY = (height - py) * kLogicalHeight / height;
  if (logicalX < frame->left || logicalX > frame->right || logicalY < frame->bottom ||
      logicalY > frame->top) {
    return std::nullopt;
  }
  CursorReadout readout;
  readout.x = state.result.plotXMin + (logicalX - frame->left) / xs;
  readout.y = state.result.plotZMin + (logicalY - frame->bottom) / zs;
  if (headDrawn) readout.head = interpolateGrid(state, state.result.headGrid, readout.x, readout.y);
  if (psiDrawn) readout.psi = interpolateGrid(state, state.result.psiGrid, readout.x, readout.y);
  return readout;
}

std::string readoutText(const CursorReadout& readout) {
  std::string text = "X: " + text::formatG(readout.x, 6) + "  Y: " + text::formatG(readout.y, 6);
  if (readout.head) text += "  Head: " + text::formatG(*readout.head, 6);
  if (readout.psi) text += "  Stream function: " + text::formatG(*readout.psi, 6);
  return text;
}

}  // namespace quorlan
