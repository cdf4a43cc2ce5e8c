// The plan has no water table to draw.
#include <optional>

#include "plot/section_geometry.h"

namespace quorlan::kinds::wells {

std::optional<double> waterTableAt(const ProblemDefinition&, double) {
  return std::nullopt;
}

std::vector<LayerLabel> layerLabelsOf(const ProblemDefinition&) {
  return {};
}

}  // namespace quorlan::kinds::wells
