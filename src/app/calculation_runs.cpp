#include "app/calculation_runs.h"

#include "app/opened_results.h"
#include "app/picture_cache.h"
#include "app/quorlan_doc.h"
#include "forms_qt/command_guard.h"

namespace quorlan {

CalculationRuns::Recalculation CalculationRuns::recalculate(ProblemState& working) {
  Recalculation outcome;
  AnalysisKeeper& keeper = doc_.analysis();
  const PictureColors colors = doc_.pictureCache().colors();
  const bool showing = keeper.showing();
  std::shared_ptr<const FlowNetOverlay> overlay;
  // The calculation draws the results, so only the settings decide on the analysis.
  const int64_t analysisWork = working.analysis.any() ? AnalysisKeeper::estimatedWork(working) : 0;
  const auto finish = [&](const ProblemState& result, const std::atomic<bool>& cancel) {
    if (AnalysisKeeper::wanted(result)) {
      try {
        outcome.analysis = AnalysisKeeper::analyse(result, &cancel);
      } catch (const analysis::AnalysisCancelled&) {
        return;  // the runner reports the cancel
      }
      overlay = AnalysisKeeper::overlayOf(*outcome.analysis);
    }
    outcome.picture = PictureCache::trace(result, colors, showing ? overlay.get() : nullptr);
  };
  const CalculationRun run = doc_.calculationRunner().run(working, doc_.dialogParent(), finish, analysisWork);
  outcome.cancelled = run.cancelled;
  outcome.refusal = run.refusal;
  outcome.calculated = !run.cancelled && !run.refusal;
  outcome.wellOrder = run.wellOrder;
  if (!outcome.calculated) {
    outcome.picture.reset();
    outcome.analysis.reset();
  }
  if (outcome.analysis) keeper.keep(working, outcome.analysis, overlay);
  return outcome;
}

bool CalculationRuns::analyseBeforeChange(const ProblemState& draft) {
  AnalysisKeeper& keeper = doc_.analysis();
  if (!AnalysisKeeper::wanted(draft) || keeper.find(draft)) return true;
  AnalysisPointer traced;
  const QString label = QStringLiteral("Tracing the pathlines...");
  const bool completed =
      doc_.calculationRunner().runWork(doc_.dialogParent(), label, label, AnalysisKeeper::estimatedWork(draft),
                                       [&](const WorkControl& c) {
                                         if (c.busy) c.busy();
                                         try {
                                           traced = AnalysisKeeper::analyse(draft, &c.cancel);
                                         } catch (const analysis::AnalysisCancelled&) {
                                         }
                                       });
  if (!completed || !traced) return false;
  keeper.keep(draft, std::move(traced));
  return true;
}

void CalculationRuns::analyseOpened() {
  const ProblemState& state = doc_.state();
  if (!openedResultsBelongToParameters(state) || !AnalysisKeeper::wanted(state)) return;
  // Cancelled, the analysis waits for the next calculation.
  guardCommand(doc_.services().dialogs, doc_.dialogParent(), [&] { analyseBeforeChange(state); });
}

}  // namespace quorlan
