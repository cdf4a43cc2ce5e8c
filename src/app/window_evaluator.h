// The picture of a zoomed view, evaluated and traced on a worker thread so that
// the window never waits for it: the view keeps showing its last frame until the
// new one is ready. Each request works on its own copy of the state (without the
// document's grids). A newer request supersedes an older one: the older work is
// cancelled and its picture, should it finish anyway, is never handed over.
#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "app/hinge_mark_cache.h"
#include "model/layer_discharge.h"
#include "model/problem_state.h"
#include "model/world_rect.h"
#include "plot/flow_net_drawing.h"
#include "plot/recording_surface.h"

namespace quorlan {

class WindowEvaluator : public QObject {
  Q_OBJECT

 public:
  explicit WindowEvaluator(QObject* parent = nullptr) : QObject(parent) {}
  ~WindowEvaluator() override;  // cancels the work still running and waits for it

  // The picture of the state over `visible` with `overlay` on top, traced on this
  // thread; nullptr when `cancel` stopped it. `wholeLevels`, when given, are the
  // whole picture's streamlines of equal discharge, for a state that no longer
  // holds the grids they come from. `hinges` keeps the hinge marks of pictures
  // of the same problem.
  static std::shared_ptr<const RecordedPicture> trace(const ProblemState& state, const WorldRect& visible,
                                                      const PictureColors& colors,
                                                      const std::atomic<bool>* cancel = nullptr,
                                                      const FlowNetOverlay* overlay = nullptr,
                                                      const DischargeLevels* wholeLevels = nullptr,
                                                      HingeMarkCache* hinges = nullptr);

  // Asks for the picture of `visible`. Nothing new starts when that window is
  // already asked for (or held) since the last invalidate().
  void request(const ProblemState& state, const WorldRect& visible, const PictureColors& colors,
               std::shared_ptr<const FlowNetOverlay> overlay);
  // The state or the colours changed: forgets the picture and cancels all work.
  void invalidate();

  // The picture of the window last asked for, once it is traced.
  std::shared_ptr<const RecordedPicture> picture() const { return picture_; }
  // Takes a picture of `visible` traced elsewhere (for a print that could not wait).
  void install(const WorldRect& visible, std::shared_ptr<const RecordedPicture> picture);
  bool busy() const { return worker_.joinable(); }

  // Tests: runs on the worker thread before each evaluation.
  void setWorkerHook(std::function<void()> hook) { hook_ = std::move(hook); }

 signals:
  // picture() now holds the picture of the latest request.
  void ready();
  // The latest request could not be traced (out of memory); picture() stays empty.
  void failed();

 private:
  struct Job {
    std::shared_ptr<const ProblemState> state;
    WorldRect visible;
    PictureColors colors;
    std::shared_ptr<const FlowNetOverlay> overlay;
    DischargeLevels wholeLevels;  // taken from the document's grids, which the copy leaves out
    int generation = 0;
    std::shared_ptr<std::atomic<bool>> cancel;
  };
  void launch(Job job);
  void finished(int generation, std::shared_ptr<const RecordedPicture> picture);
  void cancelRunning();

  std::thread worker_;
  HingeMarkCache hinges_;  // of the zoom steps, on the worker
  std::shared_ptr<std::atomic<bool>> runningCancel_;
  std::optional<Job> waiting_;
  int generation_ = 0;
  std::optional<WorldRect> requested_;
  std::shared_ptr<const RecordedPicture> picture_;
  std::function<void()> hook_;
};

}  // namespace quorlan
