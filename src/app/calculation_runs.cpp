/*
 * Runs a document's calculation or its analysis through the document's CalculationRunner and
 * collects what was traced. Everything costly happens in one callback, which may run on a worker
 * thread: analysis first, then its overlay, then the picture that may draw that overlay. The
 * callback shows no messages and leaves the AnalysisKeeper alone; it fills locals of the calling
 * method, which reads them once the runner has returned. Only a run that was neither cancelled nor
 * refused puts its analysis into the keeper.
 */
#include "app/calculation_runs.h"

#include "app/opened_results.h"
#include "app/picture_cache.h"
#include "app/quorlan_doc.h"
#include "forms_qt/command_guard.h"
#include "model/limits.h"

namespace quorlan {

CalculationRuns::Recalculation CalculationRuns::recalculate(ProblemState& working) {
  Recalculation outcome;
  AnalysisKeeper& keeper = doc_.analysis();
  // The colours and the showing flag are read before the run because finish may execute on the
  // worker thread, which then needs nothing from the document.
  const PictureColors colors = doc_.pictureCache().colors();
  const bool showing = keeper.showing();
  std::shared_ptr<const FlowNetOverlay> overlay;
  // The calculation draws the results, so only the settings decide on the analysis.
  const int64_t analysisWork = working.analysis.any() ? AnalysisKeeper::estimatedWork(working) : 0;
  if (working.analysis.any() && !analysis::analysisRefusal(working.problem)) {
    if (auto tooLarge = AnalysisKeeper::sizeRefusal(working)) {
      outcome.refusal = std::move(tooLarge);  // known before any time is spent
      return outcome;
    }
  }
  // Carries the outcome of finish past the runner, whose own refusal covers only the calculation.
  bool tooManyPoints = false;
  const auto finish = [&](const ProblemState& result, const std::atomic<bool>& cancel) {
    if (AnalysisKeeper::wanted(result)) {
      try {
        outcome.analysis = AnalysisKeeper::analyse(result, &cancel);
      } catch (const analysis::AnalysisCancelled&) {
        return;  // the runner reports the cancel
      } catch (const analysis::AnalysisTooLarge&) {
        tooManyPoints = true;
        return;
      }
      // Made even while the analysis is hidden, because it is kept beside the analysis; the
      // picture takes it only when showing is set.
      overlay = AnalysisKeeper::overlayOf(*outcome.analysis);
    }
    outcome.picture = PictureCache::trace(result, colors, showing ? overlay.get() : nullptr);
  };
  const CalculationRun run = doc_.calculationRunner().run(working, doc_.dialogParent(), finish, analysisWork);
  outcome.cancelled = run.cancelled;
  outcome.refusal = run.refusal;
  // The calculation itself succeeded here, yet the whole run counts as refused. Cancel takes
  // precedence, so a cancelled run carries no message about points.
  if (tooManyPoints && !run.cancelled) outcome.refusal = analysisPointsRefusal();
  outcome.calculated = !outcome.cancelled && !outcome.refusal;
  outcome.wellOrder = run.wellOrder;
  // Cancel may arrive after finish has already stored an analysis or a picture, so both are
  // dropped before the keeper can receive them.
  if (!outcome.calculated) {
    outcome.picture.reset();
    outcome.analysis.reset();
  }
  if (outcome.analysis) keeper.keep(working, outcome.analysis, overlay);
  return outcome;
}

CalculationRuns::Traced CalculationRuns::analyse(const ProblemState& draft, bool withPicture) {
  Traced traced;
  if (auto refusal = AnalysisKeeper::sizeRefusal(draft)) {
    doc_.showMessage(QString::fromStdString(*refusal));
    return traced;
  }
  const PictureColors colors = doc_.pictureCache().colors();
  const bool showing = doc_.analysis().showing();
  bool tooManyPoints = false;
  const QString label = QStringLiteral("Tracing the pathlines...");
  const bool completed =
      doc_.calculationRunner().runWork(doc_.dialogParent(), label, label, AnalysisKeeper::estimatedWork(draft),
                                       [&](const WorkControl& c) {
                                         // The function is empty for work that runs in place, and
                                         // calling an empty std::function throws.
                                         if (c.busy) c.busy();
                                         try {
                                           traced.analysis = AnalysisKeeper::analyse(draft, &c.cancel);
                                         } catch (const analysis::AnalysisCancelled&) {
                                           return;
                                         } catch (const analysis::AnalysisTooLarge&) {
                                           tooManyPoints = true;
                                           return;
                                         }
                                         // Its drawing too, so that the window does not make it meanwhile.
                                         traced.overlay = AnalysisKeeper::overlayOf(*traced.analysis);
                                         if (withPicture)
                                           traced.picture = PictureCache::trace(
                                               draft, colors, showing ? traced.overlay.get() : nullptr);
                                       });
  // Shown only after runWork has returned, so the message box opens on the calling thread and not
  // on the worker.
  if (completed && tooManyPoints) doc_.showMessage(QString::fromStdString(analysisPointsRefusal()));
  // A cancelled run may have filled some fields already; returning an empty Traced keeps callers
  // from using half a result.
  if (!completed || !traced.analysis) return {};
  return traced;
}

bool CalculationRuns::analyseBeforeChange(const ProblemState& draft) {
  AnalysisKeeper& keeper = doc_.analysis();
  // True lets the change go ahead: either no analysis is wanted or one is already kept for this
  // draft.
  if (!AnalysisKeeper::wanted(draft) || keeper.find(draft)) return true;
  Traced traced = analyse(draft, false);
  if (!traced.analysis) return false;
  keeper.keep(draft, std::move(traced.analysis), std::move(traced.overlay));
  return true;
}

std::shared_ptr<const RecordedPicture> CalculationRuns::analyseOpened() {
  const ProblemState& state = doc_.state();
  // Stored results that do not match the parameters get no analysis, since it would describe a
  // different flow than the one drawn.
  if (!openedResultsBelongToParameters(state) || !AnalysisKeeper::wanted(state)) return nullptr;
  std::shared_ptr<const RecordedPicture> picture;
  // Cancelled, the analysis waits for the next calculation.
  guardCommand(doc_.services().dialogs, doc_.dialogParent(), [&] {
    Traced traced = analyse(state, true);
    if (!traced.analysis) return;
    doc_.analysis().keep(state, std::move(traced.analysis), std::move(traced.overlay));
    picture = std::move(traced.picture);
  });
  return picture;
}

}  // namespace quorlan
