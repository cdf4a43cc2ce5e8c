// The single flow system's water table: D + s (L - x).
#include <optional>

#include "plot/section_geometry.h"

namespace quorlan::kinds::single {

std::optional<double> waterTableAt(const ProblemDefinition& p, double x) {
  return p.domainDepth + static_cast<double>(p.slopeOrAmplitude) * (p.domainLength - x);
}

std::vector<LayerLabel> layerLabelsOf(const ProblemDefinition&) {
  return {};
}

}  // namespace quorlan::kinds::single
