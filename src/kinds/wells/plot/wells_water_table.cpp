// The plan has no water table to draw.
#include <optional>

#include "model/problem_definition.h"

namespace quorlan::kinds::wells {

std::optional<double> waterTableAt(const ProblemDefinition&, double) {
  return std::nullopt;
}

}  // namespace quorlan::kinds::wells
