// The general section's transformed section: each layer drawn sqrt(Kx / Kz) times
// as thick. With z' = z sqrt(Kx / Kz) in a layer, Kx h_xx + Kz h_zz = 0 becomes
// h_xx + h_z'z' = 0 with K' = sqrt(Kx Kz), and the discharge between two
// streamlines is the same; so the flow net drawn at z' is an isotropic one, its
// lines at right angles within each layer (the transformed section: Maasland,
// 1957; Freeze and Cherry, 1979). A decaying layer keeps Kx / Kz and
// so its factor: it becomes an isotropic layer whose K varies with depth.
#include <cmath>

#include "model/problem_kind.h"
#include "plot/section_stretch.h"

namespace quorlan {

std::optional<SectionStretch> sectionStretch(const ProblemDefinition& p) {
  if (!p.general.transformed || problemKindOf(p.problemType) != ProblemKind::general) return std::nullopt;
  const std::vector<GeneralLayer>& layers = p.general.layers;
  if (layers.empty()) return std::nullopt;
  SectionStretch stretch;
  stretch.heights.push_back(0.0);
  stretch.drawn.push_back(0.0);
  for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
    const double factor = std::sqrt(static_cast<double>(layer->kx) / layer->kz);
    const double top = stretch.heights.back() + layer->thickness;
    const double drawn = stretch.drawn.back() + factor * layer->thickness;
    if (!std::isfinite(drawn) || !(top > stretch.heights.back()) || !(drawn > stretch.drawn.back()))
      return std::nullopt;
    stretch.heights.push_back(top);
    stretch.drawn.push_back(drawn);
  }
  return stretch;
}

}  // namespace quorlan
