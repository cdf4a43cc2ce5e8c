// The flow-net picture of the current state, traced once in logical units and
// replayed at every repaint, resize and print until the state or a display
// setting changes. The document drops it whenever it announces a change; a long
// calculation hands over the picture it traced on its worker thread. The analysis
// shown with the state is drawn over the flow net (the overlay).
#pragma once

#include <memory>

#include "app/hinge_mark_cache.h"
#include "model/problem_state.h"
#include "plot/flow_net_drawing.h"
#include "plot/recording_surface.h"

namespace quorlan {

class PictureCache {
 public:
  explicit PictureCache(PictureColors colors = {}) : colors_(colors) {}

  // Traces the picture of `state` with `overlay` on top; may run on any thread.
  // `hinges` keeps the hinge marks of pictures of the same problem.
  static std::shared_ptr<const RecordedPicture> trace(const ProblemState& state, const PictureColors& colors,
                                                      const FlowNetOverlay* overlay = nullptr,
                                                      HingeMarkCache* hinges = nullptr);

  // The picture of `state`, traced now when none is kept.
  const RecordedPicture& picture(const ProblemState& state);
  bool holdsPicture() const { return picture_ != nullptr; }
  std::shared_ptr<const RecordedPicture> heldPicture() const { return picture_; }

  void invalidate() { picture_.reset(); }
  void install(std::shared_ptr<const RecordedPicture> picture) { picture_ = std::move(picture); }

  const PictureColors& colors() const { return colors_; }
  void setColors(const PictureColors& colors);

  // What the picture draws over the flow net; another one drops the picture.
  const std::shared_ptr<const FlowNetOverlay>& overlay() const { return overlay_; }
  void setOverlay(std::shared_ptr<const FlowNetOverlay> overlay);

 private:
  PictureColors colors_;
  std::shared_ptr<const FlowNetOverlay> overlay_;
  std::shared_ptr<const RecordedPicture> picture_;
  std::shared_ptr<HingeMarkCache> hinges_ = std::make_shared<HingeMarkCache>();
};

}  // namespace quorlan
