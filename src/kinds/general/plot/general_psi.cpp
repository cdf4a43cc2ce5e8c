#include "plot/psi_tracing.h"

namespace quorlan::kinds::general {

// psi is the discharge, continuous across the layers: one field over evenly spaced rows.
void tracePsi(const ProblemState& state, const PictureWindow* window, ContourTracing& tracing,
              std::span<const float> levels, ContourSink& sink) {
  traceEvenlySpacedPsi(state, window, tracing, levels, sink);
}

}  // namespace quorlan::kinds::general
