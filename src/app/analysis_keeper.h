// The analysis of the document's problem as the window shows it: pathlines,
// stagnation points and capture zones, derived from the parameters and the kept
// settings (ProblemState::analysis) and never stored or undone themselves.
//
// An analysis belongs to one problem and one set of settings. The keeper holds
// those of the last pairs it was given, up to kKept of them and kKeptBytes of
// memory (the newest always), so that Undo and Redo find theirs again without
// tracing anew. The picture shows the analysis of the state while
// its results are drawn (a changed parameter clears it with the contours, until
// the next calculation), the settings ask for something, and View > Show
// analysis is on.
#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "analysis/analysis_run.h"
#include "model/problem_state.h"
#include "plot/flow_net_overlay.h"

namespace quorlan {

using AnalysisPointer = std::shared_ptr<const analysis::AnalysisResult>;

class AnalysisKeeper {
 public:
  static constexpr size_t kKept = 64;
  static constexpr int64_t kKeptBytes = 64 << 20;

  // Whether the state's results are drawn and its settings ask for an analysis
  // the problem can take: then every calculation analyses it.
  static bool wanted(const ProblemState& state);
  // The work of the analysis of `state` in the calculation's measure.
  static int64_t estimatedWork(const ProblemState& state);
  // Why the analysis the state's settings ask for is not traced at all (more time
  // markers than one analysis may hold), or nothing.
  static std::optional<std::string> sizeRefusal(const ProblemState& state);
  // Traces the analysis the state's settings ask for; throws
  // analysis::AnalysisCancelled once `cancel` is set, and analysis::AnalysisTooLarge
  // once its pathlines hold more points than one analysis may.
  static AnalysisPointer analyse(const ProblemState& state, const std::atomic<bool>* cancel = nullptr);

  // The analysis of the state's problem and settings, when kept.
  AnalysisPointer find(const ProblemState& state) const;
  // Keeps `result` as the analysis of the state's problem and settings, the newest,
  // with `overlay`, its drawing, made here when not given.
  void keep(const ProblemState& state, AnalysisPointer result,
            std::shared_ptr<const FlowNetOverlay> overlay = nullptr);
  // Its drawing, made on any thread.
  static std::shared_ptr<const FlowNetOverlay> overlayOf(const analysis::AnalysisResult& result);

  // What the picture draws for `state` (nullptr: nothing).
  AnalysisPointer shown(const ProblemState& state) const;
  std::shared_ptr<const FlowNetOverlay> shownOverlay(const ProblemState& state) const;

  bool showing() const { return showing_; }
  void setShowing(bool on) { showing_ = on; }

 private:
  struct Entry {
    ProblemDefinition problem;
    AnalysisSettings settings;
    AnalysisPointer result;
    std::shared_ptr<const FlowNetOverlay> overlay;
    int64_t bytes = 0;
  };
  const Entry* entryOf(const ProblemState& state) const;

  std::deque<Entry> entries_;  // the newest first
  int64_t bytes_ = 0;
  bool showing_ = true;
};

}  // namespace quorlan
