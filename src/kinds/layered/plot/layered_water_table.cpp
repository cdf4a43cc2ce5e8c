// The three layers' water table: their thickness plus the rise of the segments
// from x = 0, each segment ending at its xEnd and the last running on.
#include <algorithm>

#include <optional>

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

}  // namespace quorlan::kinds::layered
