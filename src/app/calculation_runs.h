// The long work behind the document's commands: a calculation with the analysis
// its settings ask for and the picture traced for the window, or an analysis on
// its own, each behind one progress dialog with Cancel when it is long
// (CalculationRunner). What is traced goes into the document's AnalysisKeeper
// before the command makes its step, so that the step finds it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/analysis_keeper.h"
#include "model/problem_state.h"
#include "plot/recording_surface.h"

namespace quorlan {

class CQuorlanDoc;

class CalculationRuns {
 public:
  explicit CalculationRuns(CQuorlanDoc& doc) : doc_(doc) {}

  // Calculates `working` (a copy of the state) for a command, analyses it when its
  // settings ask for that and traces it for the window, behind one progress dialog
  // when it is long. The analysis is kept before the step is made. Refusals are
  // not shown.
  struct Recalculation {
    bool calculated = false;
    bool cancelled = false;
    std::optional<std::string> refusal;
    std::shared_ptr<const RecordedPicture> picture;
    AnalysisPointer analysis;
    std::vector<int32_t> wellOrder;  // the calculation's (calculate())
  };
  Recalculation recalculate(ProblemState& working);

  // Traces the analysis `draft` wants when none is kept for it, behind the progress
  // dialog when long; false when cancelled or refused (shown: more points than
  // one analysis may hold).
  bool analyseBeforeChange(const ProblemState& draft);
  // After an open: the stored results' analysis, when they belong to the
  // parameters, behind the progress dialog with Cancel as a calculation's, and
  // the picture with it, for the window to show once the open has announced
  // its change; nullptr when there was none to trace or it was cancelled.
  std::shared_ptr<const RecordedPicture> analyseOpened();

 private:
  struct Traced {
    AnalysisPointer analysis;
    std::shared_ptr<const FlowNetOverlay> overlay;
    std::shared_ptr<const RecordedPicture> picture;
  };
  // The analysis of `draft`, its drawing and, `withPicture`, its picture, all on
  // the worker behind the progress dialog when long; empty when refused
  // (shown) or cancelled.
  Traced analyse(const ProblemState& draft, bool withPicture);

  CQuorlanDoc& doc_;
};

}  // namespace quorlan
