// Runs the calculation for the window, and the analysis that follows it. Work
// that is quick runs in place; work expected to take longer than about a third of
// a second runs on a worker thread behind a window-modal progress dialog with
// Cancel. The state it calculates is the caller's own copy, which nothing reads
// meanwhile (the window goes on drawing the document's state); Cancel and a
// refusal leave it as it was.
#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/problem_state.h"

class QWidget;

namespace quorlan {

class DialogProvider;

struct CalculationRun {
  std::optional<std::string> refusal;  // the calculation's message when it refused
  bool cancelled = false;
  bool inBackground = false;
  std::vector<int32_t> wellOrder;  // the calculation's (calculate())
};

// What long work sees of its dialog: Cancel, and where it has got to.
struct WorkControl {
  const std::atomic<bool>& cancel;  // never set for work that runs in place
  bool inBackground = false;
  std::function<void(double)> progress;  // the fraction done; nothing in place
  std::function<void()> busy;            // from here on the fraction is unknown
};

class CalculationRunner {
 public:
  explicit CalculationRunner(DialogProvider& dialogs) : dialogs_(dialogs) {}

  // A rough measure of the work: nodes, times the wells each node evaluates.
  static int64_t estimatedWork(const ProblemState& state);
  // The work of tracing one pathline in the same measure (about a millisecond).
  static constexpr int64_t kWorkPerPathline = 3000;
  // Work above which the calculation goes to the background (default about 1/3 s).
  void setBackgroundThreshold(int64_t work) { threshold_ = work; }
  int64_t backgroundThreshold() const { return threshold_; }

  // After a successful calculation, on the thread that calculated, with the new
  // state and the dialog's Cancel (e.g. to analyse it and trace its picture).
  using Finish = std::function<void(const ProblemState&, const std::atomic<bool>& cancel)>;

  // Calculates `working`, then runs `finish`, whose work `finishWork` adds to the
  // estimate; `finish` does not run after a refusal or Cancel.
  CalculationRun run(ProblemState& working, QWidget* parent, const Finish& finish = {},
                     int64_t finishWork = 0);

  // Runs `work` alone, behind the progress dialog with `label` when `estimated`
  // exceeds the threshold. false when the user cancelled; an exception of the work
  // is thrown here.
  bool runWork(QWidget* parent, const QString& label, const QString& busyLabel, int64_t estimated,
               const std::function<void(const WorkControl&)>& work);

 private:
  DialogProvider& dialogs_;
  int64_t threshold_ = 1'000'000;
};

}  // namespace quorlan
