// The flow-net picture of the current state, traced once in logical units and
// replayed at every repaint, resize and print until the state or a display
// setting changes. The document drops it whenever it announces a change; a long
// calculation hands over the picture it traced on its worker thread.
#pragma once

#include <memory>

#include "model/problem_state.h"
#include "plot/flow_net_drawing.h"
#include "plot/recording_surface.h"

namespace quorlan {

class PictureCache {
 public:
  explicit PictureCache(PictureColors colors = {}) : colors_(colors) {}

  // Traces the picture of `state`; may run on any thread.
  static std::shared_ptr<const RecordedPicture> trace(const ProblemState& state, const PictureColors& colors);

  // The picture of `state`, traced now when none is kept.
  const RecordedPicture& picture(const ProblemState& state);
  bool holdsPicture() const { return picture_ != nullptr; }
  std::shared_ptr<const RecordedPicture> heldPicture() const { return picture_; }

  void invalidate() { picture_.reset(); }
  void install(std::shared_ptr<const RecordedPicture> picture) { picture_ = std::move(picture); }

  const PictureColors& colors() const { return colors_; }
  void setColors(const PictureColors& colors);

 private:
  PictureColors colors_;
  std::shared_ptr<const RecordedPicture> picture_;
};

}  // namespace quorlan
