/*
 * Finds the vertical display scale at which the fitted plot frame covers the most of the plot
 * area, and stores it in the state. The scale is computed directly, then tried against its
 * neighbouring floats through plotFrame itself, since whole logical units can make a minutely
 * different scale fit better.
 */
#include "plot/frame_filling.h"

#include <cmath>

#include "plot/flow_net_drawing.h"

namespace quorlan {

namespace {

constexpr int kFloatsTried = 4;  // on each side of the nearest float

// Without a frame the area is -1, so that any real frame beats it.
int64_t coveredArea(double width, double height, float scale) {
  const std::optional<LogicalRect> frame = plotFrame(width, height, scale);
  return frame ? int64_t{frame->width()} * frame->height() : -1;
}

}  // namespace

std::optional<float> frameFillingScale(double width, double height) {
  if (!(width > 0.0) || !(height > 0.0) || !std::isfinite(width) || !std::isfinite(height))
    return std::nullopt;
  // Evaluated left to right in double, so no integer division occurs: 100 by 50 gives 2 * 700 /
  // 970, about 1.443.
  const double exact = width / height * kPlotArea.height() / kPlotArea.width();
  const float nearest = static_cast<float>(exact);
  // Rejects a ratio that became infinite or zero as a float.
  if (!std::isfinite(nearest) || !(nearest > 0.0f)) return std::nullopt;

  float best = nearest;
  int64_t bestArea = coveredArea(width, height, nearest);
  float below = nearest, above = nearest;
  for (int i = 0; i < kFloatsTried; ++i) {
    below = std::nextafter(below, 0.0f);
    above = std::nextafter(above, INFINITY);
    // Farther floats win only with more area, so that ties keep the nearest one.
    for (float candidate : {below, above}) {
      const int64_t area = coveredArea(width, height, candidate);
      if (area > bestArea) {
        best = candidate;
        bestArea = area;
      }
    }
  }
  if (bestArea < 0) return std::nullopt;
  return best;
}

bool fillFrame(ProblemState& state) {
  const std::optional<float> scale =
      frameFillingScale(static_cast<double>(state.result.plotXMax) - state.result.plotXMin,
                        static_cast<double>(state.result.plotZMax) - state.result.plotZMin);
  // On failure the state keeps its scales unchanged.
  if (!scale) return false;
  // The same choice of field as displayScale makes.
  if (drawnAtPlanScale(state))
    state.display.yDisplayScale = *scale;
  else
    state.display.zDisplayScale = *scale;
  return true;
}

}  // namespace quorlan
