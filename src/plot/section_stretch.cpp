/*
 * Maps heights to drawn heights and back by straight pieces between matching knots in `heights`
 * and `drawn`, and applies the map to copies of a state, window or overlay. Both lists need the
 * same length and rising values; with fewer than two knots heights stay as they are. Values off
 * the ends follow the end pieces.
 */
#include "plot/section_stretch.h"

#include <algorithm>

namespace quorlan {

namespace {

// The piece [k, k + 1] of `from` that holds v, the end pieces beyond the ends.
size_t pieceOf(const std::vector<double>& from, double v) {
  // With knots 0, 10, 30, a value of 10 belongs to piece 1, -5 to piece 0 and 40 to piece 1. At
  // least two knots are needed, or the clamp's bounds cross.
  const auto above = std::upper_bound(from.begin(), from.end(), v);
  const size_t k = static_cast<size_t>(above - from.begin());
  return std::clamp<size_t>(k, 1, from.size() - 1) - 1;
}

double along(const std::vector<double>& from, const std::vector<double>& to, double v) {
  if (from.size() < 2) return v;
  const size_t k = pieceOf(from, v);
  // For 40 on knots 0, 10, 30 drawn at 0, 20, 30, t is 1.5 and the result 35; heightAt() swaps the
  // lists and leads back to 40.
  const double t = (v - from[k]) / (from[k + 1] - from[k]);
  return to[k] + t * (to[k + 1] - to[k]);
}

float drawnFloat(const SectionStretch& s, float z) {
  return static_cast<float>(s.drawnAt(z));
}

}  // namespace

double SectionStretch::drawnAt(double z) const {
  return along(heights, drawn, z);
}

double SectionStretch::heightAt(double drawnZ) const {
  return along(drawn, heights, drawnZ);
}

double SectionStretch::slopeAt(double z) const {
  if (heights.size() < 2) return 1.0;
  const size_t k = pieceOf(heights, z);
  return (drawn[k + 1] - drawn[k]) / (heights[k + 1] - heights[k]);
}

ProblemState stretchedState(const ProblemState& state, const SectionStretch& stretch) {
  ProblemState drawn = state;
  FlowResult& r = drawn.result;
  // Only the coordinates move; the grids' values stay with their rows.
  for (float& z : r.zCoords) z = drawnFloat(stretch, z);
  r.plotZMin = drawnFloat(stretch, r.plotZMin);
  r.plotZMax = drawnFloat(stretch, r.plotZMax);
  return drawn;
}

PictureWindow stretchedWindow(const PictureWindow& window, const SectionStretch& stretch) {
  PictureWindow drawn = window;
  drawn.domain.zMin = stretch.drawnAt(window.domain.zMin);
  drawn.domain.zMax = stretch.drawnAt(window.domain.zMax);
  return drawn;
}

std::vector<WorldPoint> stretchedPoints(std::span<const WorldPoint> points, const SectionStretch& stretch) {
  std::vector<WorldPoint> drawn(points.begin(), points.end());
  for (WorldPoint& p : drawn) p.z = drawnFloat(stretch, p.z);
  return drawn;
}

FlowNetOverlay stretchedOverlay(const FlowNetOverlay& overlay, const SectionStretch& stretch) {
  FlowNetOverlay drawn = overlay;
  for (std::vector<WorldPoint>& line : drawn.lines) line = stretchedPoints(line, stretch);
  for (LabelledLine& line : drawn.labelledLines) line.points = stretchedPoints(line.points, stretch);
  drawn.points = stretchedPoints(overlay.points, stretch);
  for (OverlayTick& tick : drawn.ticks) {
    // The slope belongs to the original height, so it is taken before the next line replaces at.z.
    // Where the slope is 0.5, a direction of 2 becomes 1.
    tick.directionZ = static_cast<float>(tick.directionZ * stretch.slopeAt(tick.at.z));
    tick.at.z = drawnFloat(stretch, tick.at.z);
  }
  return drawn;
}

}  // namespace quorlan
