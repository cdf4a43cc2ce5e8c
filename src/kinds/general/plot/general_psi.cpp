#include "plot/psi_tracing.h"
#include "plot/section_stretch.h"

namespace quorlan::kinds::general {

// psi is the discharge, continuous across the layers: one field over evenly spaced
// rows, or over the rows as the transformed section draws them.
void tracePsi(const ProblemState& state, const PictureWindow* window, ContourTracing& tracing,
              std::span<const float> levels, ContourSink& sink) {
  if (!sectionStretch(state.problem)) {
    traceEvenlySpacedPsi(state, window, tracing, levels, sink);
    return;
  }
  const NumberedBand whole{{0, state.result.resultNz}, 0};
  tracing.trace(samplesOf(state, state.result.psiGrid), std::span<const NumberedBand>(&whole, 1), levels, "psi",
                sink);
}

}  // namespace quorlan::kinds::general
