#include "app/picture_cache.h"

namespace quorlan {

std::shared_ptr<const RecordedPicture> PictureCache::trace(const ProblemState& state,
                                                           const PictureColors& colors) {
  return std::make_shared<const RecordedPicture>(
      RecordedPicture::record([&](DrawingSurface& surface) { drawFlowNet(state, surface, colors); }));
}

const RecordedPicture& PictureCache::picture(const ProblemState& state) {
  if (!picture_) picture_ = trace(state, colors_);
  return *picture_;
}

void PictureCache::setColors(const PictureColors& colors) {
  if (colors.text == colors_.text && colors.background == colors_.background) return;
  colors_ = colors;
  picture_.reset();
}

}  // namespace quorlan
