#include "plot/psi_tracing.h"

namespace quorlan::kinds::multiple {

// The homogeneous section's stream function is traced over evenly spaced coordinates.
void tracePsi(const ProblemState& state, const PictureWindow* window, ContourTracing& tracing,
              std::span<const float> levels, ContourSink& sink) {
  traceEvenlySpacedPsi(state, window, tracing, levels, sink);
}

}  // namespace quorlan::kinds::multiple
