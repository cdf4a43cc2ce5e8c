// The single flow system's water table: D + s (L - x).
#include <optional>

#include "model/problem_definition.h"

namespace quorlan::kinds::single {

std::optional<double> waterTableAt(const ProblemDefinition& p, double x) {
  return p.domainDepth + static_cast<double>(p.slopeOrAmplitude) * (p.domainLength - x);
}

}  // namespace quorlan::kinds::single
