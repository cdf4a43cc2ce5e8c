/*
 * Runs one trace at a time. A request made meanwhile goes into waiting_, where a newer one
 * replaces it. When the trace ends, a queued call runs finished() on this object's thread, which
 * joins the worker and either launches the waiting request or emits the picture.
 */
#include "app/picture_tracer.h"

#include <QMetaObject>

#include "app/picture_cache.h"

namespace quorlan {

PictureTracer::~PictureTracer() {
  // Joined before the members go, since the worker uses hinges_ and destroying a joinable
  // std::thread ends the program.
  if (worker_.joinable()) worker_.join();
}

void PictureTracer::start(const ProblemState& state, const PictureColors& colors,
                          std::shared_ptr<const FlowNetOverlay> overlay) {
  Request request{std::make_shared<const ProblemState>(state), colors, std::move(overlay)};
  ++generation_;
  // The worker stays joinable until finished() has joined it, even when its trace is done;
  // assigning a new thread before that would end the program.
  if (worker_.joinable()) {
    waiting_ = std::move(request);  // started when the running trace ends
    return;
  }
  launch(std::move(request));
}

void PictureTracer::launch(Request request) {
  const int generation = generation_;
  worker_ = std::thread([this, request = std::move(request), generation] {
    std::shared_ptr<const RecordedPicture> picture;
    try {
      picture = PictureCache::trace(*request.state, request.colors, request.overlay.get(), &hinges_);
    } catch (...) {
      // Out of memory: nothing is handed over; the next paint traces in place.
    }
    QMetaObject::invokeMethod(
        this, [this, generation, picture] { finished(generation, picture); }, Qt::QueuedConnection);
  });
}

void PictureTracer::finished(int generation, std::shared_ptr<const RecordedPicture> picture) {
  worker_.join();
  if (waiting_) {
    Request next = std::move(*waiting_);
    waiting_.reset();
    launch(std::move(next));
    return;
  }
  if (generation == generation_) emit traced(std::move(picture));
}

}  // namespace quorlan
