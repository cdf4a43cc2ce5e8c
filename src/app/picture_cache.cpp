/*
 * Traces a problem's flow net into a recorded picture and keeps one for reuse. picture() traces
 * only when none is held, and the setters drop the held one when its overlay or colours change.
 * trace() touches no member, so a worker thread can call it with a hinge cache of its own.
 */
#include "app/picture_cache.h"

#include "analysis/hinge_marks.h"
#include "forms/element_results.h"
#include "plot/flow_net_annotations.h"

namespace quorlan {

std::shared_ptr<const RecordedPicture> PictureCache::trace(const ProblemState& state,
                                                           const PictureColors& colors,
                                                           const FlowNetOverlay* overlay,
                                                           HingeMarkCache* cache) {
  const std::vector<WorldPoint> hinges =
      cache != nullptr ? cache->marksOf(state) : analysis::hingePointMarks(state);
  const AnnotationExtras extras{hinges, {}};
  const std::optional<PlanElementFlows> flows = drawnElementFlows(state);
  return std::make_shared<const RecordedPicture>(RecordedPicture::record([&](DrawingSurface& surface) {
    DrawOptions options;
    options.colors = colors;
    options.overlay = overlay;
    if (flows) options.elementFlows = &*flows;
    // options keeps bare pointers to extras and flows, so both must outlive the drawing.
    options.annotations = &extras;
    drawFlowNet(state, surface, options);
  }));
}

const RecordedPicture& PictureCache::picture(const ProblemState& state) {
  // The held picture is not compared with state: after a change of state it must be invalidated
  // first, or the old one comes back.
  if (!picture_) picture_ = trace(state, colors_, overlay_.get(), hinges_.get());
  return *picture_;
}

void PictureCache::setOverlay(std::shared_ptr<const FlowNetOverlay> overlay) {
  // Compares pointers, not contents: an equal overlay in a new object still drops the picture.
  if (overlay == overlay_) return;
  overlay_ = std::move(overlay);
  picture_.reset();
}

void PictureCache::setColors(const PictureColors& colors) {
  if (colors.text == colors_.text && colors.background == colors_.background) return;
  colors_ = colors;
  picture_.reset();
}

}  // namespace quorlan
