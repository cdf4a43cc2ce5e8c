#include "plot/section_geometry.h"

#include <cmath>
#include <numbers>

#include "model/problem_kind.h"

namespace quorlan {

namespace {

// The rise of the segments' water table from x = 0, each segment ending at its
// xEnd and the last running on.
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

std::optional<double> waterTableElevation(const ProblemDefinition& p, double x) {
  const std::optional<ProblemKind> kind = problemKindOf(p.problemType);
  if (!kind) return std::nullopt;
  const double length = p.domainLength;
  switch (*kind) {
    case ProblemKind::single:
      return p.domainDepth + static_cast<double>(p.slopeOrAmplitude) * (length - x);
    case ProblemKind::multiple:
      return p.domainDepth + static_cast<double>(p.rightHead) / length * x +
             p.slopeOrAmplitude * std::sin(2.0 * std::numbers::pi * p.sineWaveCount * x / length);
    case ProblemKind::layered:
      return layerTops(p)[2] + segmentRise(p, x);
    case ProblemKind::wells:
      return std::nullopt;
  }
  return std::nullopt;
}

std::array<double, 3> layerTops(const ProblemDefinition& p) {
  const double lower = p.layerThickness[2];
  const double upper = lower + p.layerThickness[1];
  return {lower, upper, upper + p.layerThickness[0]};
}

}  // namespace quorlan
