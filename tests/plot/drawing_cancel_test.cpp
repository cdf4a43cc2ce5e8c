// A drawing whose cancel flag is set stops at its next contour piece.
#include <gtest/gtest.h>

#include <atomic>

#include "plot/drawing_cancelled.h"
#include "plot/flow_net_drawing.h"
#include "plot/null_surface.h"
#include "support/calculated_start_problem.h"

namespace quorlan {
namespace {

// Counts the pieces and sets the flag once it has seen `after` of them.
class CancellingObserver : public ContourSink {
 public:
  CancellingObserver(std::atomic<bool>& cancel, int after) : cancel_(cancel), after_(after) {}
  void piece(const ContourPiece&) override {
    if (++seen == after_) cancel_ = true;
  }
  int seen = 0;

 private:
  std::atomic<bool>& cancel_;
  int after_;
};

TEST(DrawingCancel, StopsAtTheNextPieceOnEitherTracer) {
  const ProblemState state = testing::calculated(1);
  for (const TracerKind tracer : {TracerKind::fast, TracerKind::reference}) {
    std::atomic<bool> never{false};
    CancellingObserver whole(never, -1);
    DrawOptions options;
    options.tracer = tracer;
    options.observer = &whole;
    options.cancel = &never;
    NullSurface surface;
    drawFlowNet(state, surface, options);
    ASSERT_GT(whole.seen, 50);

    std::atomic<bool> cancel{false};
    CancellingObserver stopping(cancel, 10);
    options.observer = &stopping;
    options.cancel = &cancel;
    EXPECT_THROW(drawFlowNet(state, surface, options), DrawingCancelled);
    EXPECT_EQ(stopping.seen, 10);
  }
}

}  // namespace
}  // namespace quorlan
