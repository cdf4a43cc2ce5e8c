// The multiple flow systems' water table: D + (H / L) x + A sin(2 pi n x / L).
#include <cmath>
#include <numbers>

#include <optional>

#include "model/problem_definition.h"

namespace quorlan::kinds::multiple {

std::optional<double> waterTableAt(const ProblemDefinition& p, double x) {
  const double length = p.domainLength;
  return p.domainDepth + static_cast<double>(p.rightHead) / length * x +
         p.slopeOrAmplitude * std::sin(2.0 * std::numbers::pi * p.sineWaveCount * x / length);
}

}  // namespace quorlan::kinds::multiple
