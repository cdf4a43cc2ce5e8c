/*
 * Sends a picture to a surface: a recorded one is replayed and ignores `colors`, the others are
 * drawn with them.
 */
#include "plot_qt/picture_source.h"

#include "model/problem_state.h"

namespace quorlan {

void PictureSource::draw(DrawingSurface& surface, const PictureColors& colors) const {
  if (picture_ != nullptr) {
    picture_->replay(surface);
  } else if (drawing_ != nullptr) {
    (*drawing_)(surface, colors);
  } else {
    // Each constructor sets one pointer, so here it is the state.
    drawFlowNet(*state_, surface, colors);
  }
}

}  // namespace quorlan
