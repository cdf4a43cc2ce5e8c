/*
 * Runs one calculation at a time on a worker thread and hands the result back to the object's own
 * thread through a queued call. start, cancel and delivered touch busy_ and generation_ without a
 * lock, so start and cancel belong on that same thread. The worker calculates from its own copies
 * and shares only the cancel flag.
 */
#include "app/live_recalculation.h"

#include <QMetaObject>
#include <algorithm>

#include "app/picture_cache.h"
#include "solvers/calculate.h"

namespace quorlan {

LiveRecalculation::LiveRecalculation(QObject* parent) : QObject(parent) {}

LiveRecalculation::~LiveRecalculation() {
  // The flag is set first so that the join need not last a whole calculation; the thread must end
  // before the object it posts to goes.
  if (cancel_) cancel_->store(true);
  if (worker_.joinable()) worker_.join();
}

LiveFrame LiveRecalculation::buildFrame(ProblemState state, const PictureColors& colors,
                                        const std::atomic<bool>* cancel, bool showAnalysis) {
  LiveFrame frame;
  CalculationOptions options;
  options.cancel = cancel;
  frame.refusal = calculate(state, options, &frame.wellOrder);
  // Each early return leaves state null, and that marks a frame with nothing to draw.
  if (frame.refusal) return frame;
  if (AnalysisKeeper::wanted(state)) {
    try {
      frame.analysis = AnalysisKeeper::analyse(state, cancel);
    } catch (const analysis::AnalysisCancelled&) {
      return frame;  // dropped: a newer position follows
    }
    frame.overlay = AnalysisKeeper::overlayOf(*frame.analysis);
  }
  frame.picture = PictureCache::trace(state, colors, showAnalysis ? frame.overlay.get() : nullptr);
  frame.state = std::make_shared<ProblemState>(std::move(state));
  return frame;
}

int LiveRecalculation::waitBeforeNext() const {
  if (!sinceStart_.isValid()) return 0;
  // A frame started 10 ms ago gives 6; one started 40 ms ago gives 0.
  return static_cast<int>(std::max<qint64>(0, kFrameInterval - sinceStart_.elapsed()));
}

bool LiveRecalculation::start(ProblemState state, const PictureColors& colors, int64_t tag,
                              bool showAnalysis) {
  if (busy_) return false;
  if (worker_.joinable()) worker_.join();  // finished: its frame was delivered
  busy_ = true;
  sinceStart_.start();
  cancel_ = std::make_shared<std::atomic<bool>>(false);
  const int64_t generation = generation_;
  worker_ = std::thread(
      [this, state = std::move(state), colors, tag, generation, cancel = cancel_, showAnalysis]() mutable {
        auto frame = std::make_shared<LiveFrame>();
        try {
          *frame = buildFrame(std::move(state), colors, cancel.get(), showAnalysis);
        } catch (...) {
          frame->state.reset();  // out of memory: no frame, the drag goes on
          frame->refusal = "Out of memory.";
        }
        frame->tag = tag;
        QMetaObject::invokeMethod(
            this, [this, generation, frame] { delivered(generation, frame); }, Qt::QueuedConnection);
      });
  return true;
}

void LiveRecalculation::cancel() {
  // Delivery compares this number with the one its frame started with, so a frame already finished
  // and queued is dropped too.
  ++generation_;
  if (cancel_) cancel_->store(true);
  // The worker stops soon; a new frame may start once it has delivered.
}

void LiveRecalculation::delivered(int64_t generation, std::shared_ptr<const LiveFrame> frame) {
  // Cleared even for a dropped frame, since start refuses while busy_ is set.
  busy_ = false;
  if (generation == generation_) emit frameReady(std::move(frame));
  emit idle();
}

}  // namespace quorlan
