#include <algorithm>

#include "plot/flow_net_contours.h"
#include "plot/psi_tracing.h"

namespace quorlan::kinds::layered {

// Layer by layer: psi jumps by the conductivity ratio at each interface. A zoomed
// window traces the runs of rows of one layer it laid out.
void tracePsi(const ProblemState& s, const PictureWindow* window, ContourTracing& tracing,
              std::span<const float> levels, ContourSink& sink) {
  std::vector<NumberedBand> bands;
  if (window != nullptr) {
    const size_t rows = std::min(window->rowLayers.size(), static_cast<size_t>(s.result.resultNz));
    bands = layerRunBands(std::span<const int8_t>(window->rowLayers.data(), rows));
  } else {
    int number = 0;
    for (const RowBand& layer : layerPsiBands(s)) {
      ++number;
      if (layer.count >= 1) bands.push_back({layer, number});
    }
  }
  tracing.trace(samplesOf(s, s.result.psiGrid), bands, levels, "psi", sink);
}

}  // namespace quorlan::kinds::layered
