// The flow net recalculated while a well is dragged: one frame at a time on a
// worker thread (the calculation, then the picture traced from it), without the
// progress dialog. The caller asks for the next frame only when the last one has
// arrived, with the well where the pointer is by then, so on a large grid the
// positions in between are dropped rather than queued.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/analysis_keeper.h"
#include "model/problem_state.h"
#include "plot/flow_net_drawing.h"
#include "plot/recording_surface.h"

namespace quorlan {

struct LiveFrame {
  int64_t tag = 0;                      // the caller's, handed back
  std::shared_ptr<ProblemState> state;  // calculated; null when refused or cancelled
  std::optional<std::string> refusal;
  std::shared_ptr<const RecordedPicture> picture;
  AnalysisPointer analysis;                       // of the calculated state, when it wants one
  std::shared_ptr<const FlowNetOverlay> overlay;  // the analysis as drawn
  std::vector<int32_t> wellOrder;                 // the calculation's (calculate())
};

class LiveRecalculation : public QObject {
  Q_OBJECT

 public:
  explicit LiveRecalculation(QObject* parent = nullptr);
  ~LiveRecalculation() override;  // waits for a frame still being made

  // Fewest milliseconds between the starts of two frames, so that a small grid
  // does not take every core for frames nobody sees.
  static constexpr int kFrameInterval = 16;

  // Makes a frame of `state` (not calculated yet). One frame at a time: false,
  // and nothing started, while one is under way.
  // The picture shows the analysis when `showAnalysis`.
  bool start(ProblemState state, const PictureColors& colors, int64_t tag, bool showAnalysis = true);
  bool busy() const { return busy_; }
  // Milliseconds until a frame may start.
  int waitBeforeNext() const;
  // The frame under way is dropped; its calculation is told to stop.
  void cancel();

  // What one frame is: the calculation of `state`, its analysis when it wants one
  // (so that the pathlines and zones follow the drag with the flow net), then its
  // picture with the analysis drawn.
  static LiveFrame buildFrame(ProblemState state, const PictureColors& colors,
                              const std::atomic<bool>* cancel = nullptr, bool showAnalysis = true);

 signals:
  void frameReady(std::shared_ptr<const LiveFrame> frame);
  // A frame ended, delivered or dropped: the next may start.
  void idle();

 private:
  void delivered(int64_t generation, std::shared_ptr<const LiveFrame> frame);

  std::thread worker_;
  std::shared_ptr<std::atomic<bool>> cancel_;
  bool busy_ = false;
  int64_t generation_ = 0;
  QElapsedTimer sinceStart_;
};

}  // namespace quorlan
