/*
 * Traces the picture of a zoomed view on one worker thread at a time and hands it back to the
 * thread that owns the object. A request is packed into a job with its own state copy, generation
 * number and cancel flag. It starts at once when no worker exists, otherwise it waits until the
 * cancelled one has reported back. The worker posts its result to finished(), which joins the
 * thread, then starts the waiting job or publishes the picture if its generation is still current.
 */
#include "app/window_evaluator.h"

#include <QMetaObject>

#include "analysis/hinge_marks.h"
#include "forms/element_results.h"
#include "plot/equal_discharge.h"
#include "plot/flow_net_annotations.h"
#include "solvers/window_evaluation.h"

namespace quorlan {

// The worker uses members of this object, so it must end before they are destroyed; destroying a
// joinable std::thread would also terminate the program.
WindowEvaluator::~WindowEvaluator() {
  cancelRunning();
  if (worker_.joinable()) worker_.join();
}

std::shared_ptr<const RecordedPicture> WindowEvaluator::trace(const ProblemState& state,
                                                              const WorldRect& visible,
                                                              const PictureColors& colors,
                                                              const std::atomic<bool>* cancel,
                                                              const FlowNetOverlay* overlay,
                                                              const DischargeLevels* wholeLevels,
                                                              HingeMarkCache* cache) {
  CalculationOptions options;
  options.cancel = cancel;
  std::optional<EvaluatedWindow> window = evaluateWindow(state, visible, options);
  // The flag is read again here because a cancel may come after the evaluation has finished, and
  // the drawing below would then be wasted.
  if (!window || (cancel != nullptr && cancel->load())) return nullptr;
  if (wholeLevels != nullptr) window->window.dischargeLevels = *wholeLevels;
  const std::vector<WorldPoint> hinges =
      cache != nullptr ? cache->marksOf(window->state) : analysis::hingePointMarks(window->state);
  const AnnotationExtras extras{hinges, {}};
  const std::optional<PlanElementFlows> flows = drawnElementFlows(window->state);
  return std::make_shared<const RecordedPicture>(RecordedPicture::record([&](DrawingSurface& surface) {
    DrawOptions drawing;
    if (flows) drawing.elementFlows = &*flows;
    drawing.colors = colors;
    drawing.window = &window->window;
    drawing.overlay = overlay;
    drawing.annotations = &extras;
    drawFlowNet(window->state, surface, drawing);
  }));
}

void WindowEvaluator::request(const ProblemState& state, const WorldRect& visible,
                              const PictureColors& colors, std::shared_ptr<const FlowNetOverlay> overlay) {
  // Repeated paints of one window cost nothing, whether its picture is still being traced or
  // already held.
  if (requested_ == visible) return;
  requested_ = visible;
  picture_.reset();
  Job job{std::make_shared<const ProblemState>(withoutGrids(state)),
          visible,
          colors,
          std::move(overlay),
          drawsEqualDischarge(state) ? dischargeLevels(state) : DischargeLevels{},
          ++generation_,
          std::make_shared<std::atomic<bool>>(false)};
  // A joinable worker is one whose finished() has not run yet, even if its tracing is done. The
  // waiting slot holds one job, so of several quick requests only the newest is traced.
  if (worker_.joinable()) {
    cancelRunning();
    waiting_ = std::move(job);  // started when the cancelled work has stopped
    return;
  }
  launch(std::move(job));
}

void WindowEvaluator::invalidate() {
  // A result already queued for delivery can't be cancelled; the new number makes finished() drop
  // it.
  ++generation_;
  cancelRunning();
  waiting_.reset();
  requested_.reset();
  picture_.reset();
}

void WindowEvaluator::install(const WorldRect& visible, std::shared_ptr<const RecordedPicture> picture) {
  // This must come first, since it clears the two members set below. With the window recorded as
  // requested, a later request() for it starts no work.
  invalidate();
  requested_ = visible;
  picture_ = std::move(picture);
}

void WindowEvaluator::cancelRunning() {
  if (runningCancel_) runningCancel_->store(true);
}

void WindowEvaluator::launch(Job job) {
  runningCancel_ = job.cancel;
  worker_ = std::thread([this, job = std::move(job), hook = hook_] {
    std::shared_ptr<const RecordedPicture> picture;
    try {
      if (hook) hook();
      picture = trace(*job.state, job.visible, job.colors, job.cancel.get(), job.overlay.get(), &job.wholeLevels,
                      &hinges_);
    } catch (...) {
      // Out of memory: nothing is handed over; a later request tries again.
    }
    const int generation = job.generation;
    // Queued, so that finished() runs in this object's thread: it joins the worker, which a thread
    // can't do to itself.
    QMetaObject::invokeMethod(
        this, [this, generation, picture] { finished(generation, picture); }, Qt::QueuedConnection);
  });
}

void WindowEvaluator::finished(int generation, std::shared_ptr<const RecordedPicture> picture) {
  worker_.join();
  runningCancel_.reset();
  // The waiting job goes before the generation check: if job 1 ends while job 2 waits, its picture
  // is dropped and job 2 starts. After invalidate() nothing waits, and the check below discards
  // the result.
  if (waiting_) {
    Job next = std::move(*waiting_);
    waiting_.reset();
    launch(std::move(next));
    return;
  }
  if (generation != generation_) return;  // superseded or invalidated meanwhile
  if (!picture) {
    requested_.reset();  // the next paint asks again
    emit failed();
    return;
  }
  picture_ = std::move(picture);
  emit ready();
}

}  // namespace quorlan
