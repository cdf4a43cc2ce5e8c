// The general section's water table as given, before any smoothing.
#include <optional>

#include <cmath>
#include <string>

#include "kinds/general/model/general_water_table.h"
#include "model/number_text.h"
#include "plot/section_geometry.h"
#include "plot/section_stretch.h"

namespace quorlan::kinds::general {

std::optional<double> waterTableAt(const ProblemDefinition& p, double x) {
  return profileHead(topProfile(p), x);
}

// Each layer's Kx and Kz at its top, and its decay; in the transformed section at
// the layer's drawn heights.
std::vector<LayerLabel> layerLabelsOf(const ProblemDefinition& p) {
  std::vector<LayerLabel> labels;
  const std::optional<SectionStretch> stretch = sectionStretch(p);
  double base = p.general.depth();
  for (const GeneralLayer& layer : p.general.layers) {
    const double top = base;
    base -= layer.thickness;
    if (!std::isfinite(layer.kx) || !std::isfinite(layer.kz) || !std::isfinite(layer.decay)) continue;
    std::string text = "Kx = " + text::formatG(layer.kx, 3) + ", Kz = " + text::formatG(layer.kz, 3) + " m/day";
    if (layer.decay != 0.0f) text += ", A = " + text::formatG(layer.decay, 3) + " 1/m";
    if (stretch) labels.push_back({stretch->drawnAt(base), stretch->drawnAt(top), text});
    else labels.push_back({base, top, text});
  }
  return labels;
}

}  // namespace quorlan::kinds::general
