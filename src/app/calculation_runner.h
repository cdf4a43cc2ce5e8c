// Runs the calculation for the window. A quick one runs in place; one expected to
// take longer than about a third of a second runs on a worker thread behind a
// window-modal progress dialog with Cancel. The state it calculates is the
// caller's own copy, which nothing reads meanwhile (the window goes on drawing
// the document's state); Cancel and a refusal leave it as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "model/problem_state.h"

class QWidget;

namespace quorlan {

class DialogProvider;

struct CalculationRun {
  std::optional<std::string> refusal;  // the calculation's message when it refused
  bool cancelled = false;
  bool inBackground = false;
};

class CalculationRunner {
 public:
  explicit CalculationRunner(DialogProvider& dialogs) : dialogs_(dialogs) {}

  // A rough measure of the work: nodes, times the wells each node evaluates.
  static int64_t estimatedWork(const ProblemState& state);
  // Work above which the calculation goes to the background (default about 1/3 s).
  void setBackgroundThreshold(int64_t work) { threshold_ = work; }
  int64_t backgroundThreshold() const { return threshold_; }

  // Calculates `working`. `finish`, when given, runs after a successful calculation
  // on the thread that calculated, with the new state (e.g. to trace its picture);
  // it is not called after a refusal or Cancel.
  CalculationRun run(ProblemState& working, QWidget* parent,
                     const std::function<void(const ProblemState&)>& finish = {});

 private:
  DialogProvider& dialogs_;
  int64_t threshold_ = 1'000'000;
};

}  // namespace quorlan
