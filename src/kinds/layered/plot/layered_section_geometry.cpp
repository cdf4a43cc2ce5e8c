// The three layers' water table: their thickness plus the rise of the segments
// from x = 0, each segment ending at its xEnd and the last running on.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <optional>

#include "model/number_text.h"
#include "plot/section_geometry.h"

namespace quorlan::kinds::layered {

namespace {

double segmentRise(const ProblemDefinition& problem, double x) {
  double rise = 0.0;
  double start = 0.0;
  const size_t count = problem.segments.size();
  for (size_t k = 0; k < count; ++k) {
    const double slope = problem.segments[k].slope;
    const bool last = k + 1 == count;
    const double end = last ? x : std::max(start, static_cast<double>(problem.segments[k].xEnd));
    if (x <= end || last) return rise + slope * (x - start);
    rise += slope * (end - start);
    start = end;
  }
  return rise;
}

}  // namespace

std::optional<double> waterTableAt(const ProblemDefinition& p, double x) {
  return layerTops(p)[2] + segmentRise(p, x);
}

// Each layer's conductivity, layer 1 on top.
std::vector<LayerLabel> layerLabelsOf(const ProblemDefinition& p) {
  const std::array<double, 3> tops = layerTops(p);
  std::vector<LayerLabel> labels;
  for (int layer = 1; layer <= 3; ++layer) {
    // Tops are listed from the bottom.
    const size_t fromBottom = static_cast<size_t>(3 - layer);
    const double low = fromBottom == 0 ? 0.0 : tops[fromBottom - 1];
    const float conductivity = p.layerConductivity[static_cast<size_t>(layer - 1)];
    if (!std::isfinite(conductivity)) continue;  // a refused problem can hold one
    labels.push_back({low, tops[fromBottom],
                      "K" + std::to_string(layer) + " = " + text::formatG(conductivity, 3) + " m/day"});
  }
  return labels;
}

}  // namespace quorlan::kinds::layered
