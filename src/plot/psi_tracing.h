// How a kind traces its stream function: each kind defines
// kinds::<kind>::tracePsi() in src/kinds/<kind>/plot/ (evenly spaced for the
// homogeneous sections, layer by layer, band by band between the wells' cuts);
// flow_net_contours.cpp lists them from kinds/kind_list.h.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/picture_window.h"
#include "model/problem_state.h"
#include "plot/contour_sink.h"
#include "plot/trace_contours.h"

namespace quorlan {

using PsiTracer = void (*)(const ProblemState& state, const PictureWindow* window, ContourTracing& tracing,
                           std::span<const float> levels, ContourSink& sink);

// The result's coordinates with one of its grids.
FieldSamples samplesOf(const ProblemState& state, const std::vector<float>& grid);

// The homogeneous sections' stream function over evenly spaced coordinates.
void traceEvenlySpacedPsi(const ProblemState& state, const PictureWindow* window, ContourTracing& tracing,
                          std::span<const float> levels, ContourSink& sink);

}  // namespace quorlan
