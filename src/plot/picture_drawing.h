// A picture as something that draws itself on a surface in the colours given: the
// flow net of a state, a zoomed view of it, a picture recorded before. The
// picture writers take any of them.
#pragma once

#include <functional>

#include "model/picture_window.h"
#include "model/problem_state.h"
#include "plot/flow_net_drawing.h"

namespace quorlan {

using PictureDrawing = std::function<void(DrawingSurface&, const PictureColors&)>;

// The flow net of the state, which must outlive the drawing.
inline PictureDrawing flowNetDrawing(const ProblemState& state) {
  return
      [&state](DrawingSurface& surface, const PictureColors& colors) { drawFlowNet(state, surface, colors); };
}

// A zoomed view (see DrawOptions::window); both must outlive the drawing.
inline PictureDrawing windowDrawing(const ProblemState& state, const PictureWindow& window) {
  return [&state, &window](DrawingSurface& surface, const PictureColors& colors) {
    DrawOptions options;
    options.colors = colors;
    options.window = &window;
    drawFlowNet(state, surface, options);
  };
}

}  // namespace quorlan
