// What a picture is drawn from: the state, traced in the colours given to each
// drawing; any drawing (a zoomed view); or a picture already traced, replayed in
// the colours it was traced with (replaying gives the same calls as tracing, so
// the same output).
#pragma once

#include "plot/flow_net_drawing.h"
#include "plot/picture_drawing.h"
#include "plot/recording_surface.h"

namespace quorlan {

struct ProblemState;

// Refers to the state, drawing or picture, which must outlive it; converts implicitly so
// that either can be passed where a source is asked for.
class PictureSource {
 public:
  PictureSource(const ProblemState& state) : state_(&state) {}           // NOLINT: implicit on purpose
  PictureSource(const RecordedPicture& picture) : picture_(&picture) {}  // NOLINT: implicit on purpose
  PictureSource(const PictureDrawing& drawing) : drawing_(&drawing) {}   // NOLINT: implicit on purpose

  void draw(DrawingSurface& surface, const PictureColors& colors) const;

 private:
  const ProblemState* state_ = nullptr;
  const RecordedPicture* picture_ = nullptr;
  const PictureDrawing* drawing_ = nullptr;
};

}  // namespace quorlan
