// Traces the picture of a large problem on a worker thread, so a repaint after a
// change of display settings, an Input or an Open never holds the window. Each
// request works on its own copy of the state; a newer request supersedes an older
// one, whose result is dropped.
#pragma once

#include <QObject>
#include <memory>
#include <optional>
#include <thread>

#include "app/hinge_mark_cache.h"
#include "model/problem_state.h"
#include "plot/flow_net_drawing.h"
#include "plot/recording_surface.h"

namespace quorlan {

class PictureTracer : public QObject {
  Q_OBJECT

 public:
  explicit PictureTracer(QObject* parent = nullptr) : QObject(parent) {}
  ~PictureTracer() override;  // waits for a trace still running

  // Traces a copy of `state` with `overlay` on top.
  void start(const ProblemState& state, const PictureColors& colors,
             std::shared_ptr<const FlowNetOverlay> overlay);
  bool busy() const { return worker_.joinable(); }

 signals:
  // The picture of the latest request; nullptr when it could not be traced.
  void traced(std::shared_ptr<const RecordedPicture> picture);

 private:
  struct Request {
    std::shared_ptr<const ProblemState> state;
    PictureColors colors;
    std::shared_ptr<const FlowNetOverlay> overlay;
  };
  void launch(Request request);
  void finished(int generation, std::shared_ptr<const RecordedPicture> picture);

  std::thread worker_;
  HingeMarkCache hinges_;  // the worker's only
  std::optional<Request> waiting_;
  int generation_ = 0;
};

}  // namespace quorlan
