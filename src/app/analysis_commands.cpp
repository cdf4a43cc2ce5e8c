/*
 * Runs the commands for traced results, in two ways. Pathlines and capture zones change settings:
 * a draft of the state is altered, its analysis is made first, and only then is one step
 * committed, so a cancelled trace leaves the document as it was. The flow budget and the ages
 * leave the document alone; they are traced on demand through the calculation runner, kept in one
 * slot each, and traced again when the problem or the time limit differs. The On... handlers run
 * inside guardCommand; addPathline does not, so whatever it throws reaches its caller.
 */
#include "app/analysis_commands.h"

#include "forms/plan_budget_table.h"
#include "kinds/wells/solvers/plan_model.h"

#include "analysis/flow_field.h"
#include "analysis/request_scope.h"
#include "analysis/settings_request.h"
#include "analysis/transit_time_figure.h"
#include "app/ages_dialog.h"
#include "app/quorlan_doc.h"
#include "forms/pathline_clicks.h"
#include "forms_qt/analysis_dialogs.h"
#include "forms_qt/command_guard.h"
#include "forms_qt/dialog_provider.h"
#include "forms_qt/flow_budget_dialog.h"
#include "model/number_text.h"
#include "model/problem_kind.h"
#include "model/same_bits.h"

namespace quorlan {

namespace {

// A copy of the state for a change of the analysis settings: every part but the
// result, which the step keeps.
ProblemState settingsDraft(const ProblemState& state) {
  // Copied part by part, so a part added to ProblemState has to be added here too; otherwise every
  // settings step would carry its default value.
  ProblemState draft;
  draft.problem = state.problem;
  draft.levels = state.levels;
  draft.display = state.display;
  draft.analysis = state.analysis;
  draft.fileOnly = state.fileOnly;
  return draft;
}

}  // namespace

AnalysisCommands::AnalysisCommands(CQuorlanDoc& doc, DialogProvider& dialogs) : doc_(doc), dialogs_(dialogs) {}

template <typename Command>
bool AnalysisCommands::commitAnalysisSettings(const ProblemState& draft, const QString& text) {
  // Compared bit by bit, so that confirming a dialog without a change makes no step. The caller
  // gets the same false as for a cancelled analysis.
  if (sameBits(draft.analysis, doc_.state().analysis)) return false;
  // This has to come before the commit: once the step is made, a cancelled trace could no longer
  // leave the document untouched.
  if (!doc_.runs().analyseBeforeChange(draft)) return false;
  return doc_.commit(std::make_unique<Command>(doc_, StateChange::keepingResult(doc_.state(), draft), text));
}

QString AnalysisCommands::addPathline(const PathlineStartPoint& start) {
  const ProblemState& state = doc_.state();
  ProblemState draft = settingsDraft(state);
  draft.analysis.points.push_back(start);
  const QString text = QStringLiteral("Pathline from X: %1  Y: %2")
                           .arg(QString::fromStdString(text::formatG(start.x, 6)),
                                QString::fromStdString(text::formatG(start.z, 6)));
  // The draft has one point more than the document, so false cannot mean "nothing changed" here.
  if (!commitAnalysisSettings<AddPathlineCommand>(draft, text))
    return QStringLiteral("The pathline was cancelled; nothing changed.");
  // Counted after the commit, through the reference to the document's state, so the new point is
  // included: with two points before, number is 3 and its line is pathlines[2].
  const size_t number = state.analysis.points.size();
  const AnalysisPointer traced = doc_.analysis().find(state);
  // The line stays null when no results are drawn, when no analysis is kept for this state, or
  // when it holds fewer lines than there are points; the status text is then made without one.
  const analysis::Pathline* line =
      AnalysisKeeper::wanted(state) && traced && traced->pathlines.size() >= number
          ? &traced->pathlines[number - 1]
          : nullptr;
  return QString::fromStdString(pathlineStatus(state, number, start, line));
}

void AnalysisCommands::OnPathlines() {
  guardCommand(dialogs_, doc_.dialogParent(), [this] {
    ProblemState draft = settingsDraft(doc_.state());
    // The dialog works on the draft, so leaving it without accepting needs no undoing.
    CPathlinesDlg dialog(draft, dialogs_, doc_.dialogParent());
    if (dialogs_.exec(dialog) != QDialog::Accepted) return;
    commitAnalysisSettings<AnalysisSettingsCommand>(
        draft, dialog.cleared() ? QStringLiteral("Clear Pathlines") : QStringLiteral("Pathlines"));
  });
}

void AnalysisCommands::OnCaptureZones() {
  guardCommand(dialogs_, doc_.dialogParent(), [this] {
    if (!analysis::appliesTo(analysis::RequestPart::captureZones, doc_.state().problem)) {
      doc_.showMessage(QStringLiteral("Capture zones belong to the wells of the wells problem."));
      return;
    }
    ProblemState draft = settingsDraft(doc_.state());
    CCaptureZonesDlg dialog(draft, dialogs_, doc_.dialogParent(), isochroneUnit_);
    if (dialogs_.exec(dialog) != QDialog::Accepted) return;
    // Remembered only after the dialog was accepted; a cancelled one does not change the unit the
    // next one opens with.
    isochroneUnit_ = dialog.unit();
    commitAnalysisSettings<AnalysisSettingsCommand>(draft, QStringLiteral("Capture zones"));
  });
}

void AnalysisCommands::showPlanBudget() {
  // The plan's model solved from its parameters, as the calculation solves it.
  const ProblemDefinition& problem = doc_.state().problem;
  // Solved anew each time and not kept, unlike the section budget. The variant holds either the
  // text of a refusal or the budget.
  auto solved = analysis::planBudget(problem);
  if (const auto* refusal = std::get_if<std::string>(&solved)) {
    doc_.showMessage(QStringLiteral("No flow budget: ") + QString::fromStdString(*refusal));
    return;
  }
  std::vector<TextTable> tables = planBudgetTables(problem, std::get<analysis::PlanBudget>(solved));
  std::vector<QString> names{QStringLiteral("elements")};
  // The names must match the tables in number and order. Three tables are elements, segments and
  // balance; without segments there are two, and "balance" names the second.
  if (tables.size() == 3) names.push_back(QStringLiteral("segments"));
  names.push_back(QStringLiteral("balance"));
  CFlowBudgetDlg dialog(std::move(tables), names, doc_.dialogParent());
  dialogs_.exec(dialog);
}

void AnalysisCommands::OnFlowBudget() {
  guardCommand(dialogs_, doc_.dialogParent(), [this] {
    const ProblemState& state = doc_.state();
    // Tested before the section checks, because a plan with elements gets its budget from the
    // solved model and traces nothing.
    if (planHasElements(state.problem)) {
      showPlanBudget();
      return;
    }
    if (!analysis::appliesTo(analysis::RequestPart::budget, state.problem)) {
      doc_.showMessage(QStringLiteral("The flow budget belongs to the sections, not to the wells problem."));
      return;
    }
    if (const auto refusal = analysis::analysisRefusal(state.problem)) {
      doc_.showMessage(QStringLiteral("No flow budget: ") + QString::fromStdString(*refusal));
      return;
    }
    const float timeLimit = state.analysis.timeLimit;
    // The kept budget depends on the problem and the time limit only. New pathline points or
    // capture zones therefore do not cause another trace, while any changed bit of the problem
    // does.
    if (!budget_ || !sameBits(budget_->problem, state.problem) || budget_->timeLimit != timeLimit) {
      // As the batch command's --budget makes it, with the pathlines' time limit.
      analysis::AnalysisRequest request = analysis::requestFrom(AnalysisSettings{});
      // Only the time limit is taken from the user's settings, by way of requestFrom so that it is
      // converted as for the pathlines. The rest stays at the defaults, which keeps the user's own
      // pathlines out of this run.
      request.timeLimit = analysis::requestFrom(state.analysis).timeLimit;
      request.budget = true;
      // A copy, because the work may run on another thread while the progress dialog handles
      // events. The same copy is kept afterwards as the key, so the budget is filed under exactly
      // the problem it was traced for.
      const ProblemDefinition problem = state.problem;
      std::optional<analysis::SectionBudget> made;
      const QString label = QStringLiteral("Tracing the flow systems...");
      constexpr int64_t kBudgetPathlines = 200;
      const bool completed = doc_.calculationRunner().runWork(
          doc_.dialogParent(), label, label, kBudgetPathlines * CalculationRunner::kWorkPerPathline,
          [&](const WorkControl& control) {
            // No fraction is reported here, so the bar is set to busy at once. The function is
            // empty when the runner does the work without a dialog.
            if (control.busy) control.busy();
            request.cancel = &control.cancel;
            // Cancelling ends the trace by this exception, which is expected and leaves `made`
            // empty. Other exceptions pass on to the runner, which rethrows them into
            // guardCommand.
            try {
              made = analysis::runAnalysis(problem, request).budget;
            } catch (const analysis::AnalysisCancelled&) {
            }
          });
      // Returning before the assignment below keeps the previous budget, which still serves its
      // own problem.
      if (!completed || !made) return;
      budget_ = KeptBudget{problem, timeLimit, std::move(*made)};
    }
    CFlowBudgetDlg dialog(budget_->budget, doc_.dialogParent());
    dialogs_.exec(dialog);
  });
}

void AnalysisCommands::OnAges() {
  guardCommand(dialogs_, doc_.dialogParent(), [this] {
    const ProblemState& state = doc_.state();
    if (!analysis::appliesTo(analysis::RequestPart::ages, state.problem)) {
      doc_.showMessage(QStringLiteral("The ages of the water belong to the sections, not to the wells problem."));
      return;
    }
    if (const auto refusal = analysis::analysisRefusal(state.problem)) {
      doc_.showMessage(QStringLiteral("No ages: ") + QString::fromStdString(*refusal));
      return;
    }
    const float timeLimit = state.analysis.timeLimit;
    // Same rule as for the flow budget, with a slot of its own: showing one does not discard the
    // other.
    if (!ages_ || !sameBits(ages_->problem, state.problem) || ages_->timeLimit != timeLimit) {
      // The transit times as --ages makes them, with the pathlines' time limit; the
      // age field itself is not shown here, so it is traced on the fewest nodes.
      analysis::AnalysisRequest request = analysis::requestFrom(AnalysisSettings{});
      request.timeLimit = analysis::requestFrom(state.analysis).timeLimit;
      request.ages = true;
      request.ageColumns = 2;
      request.ageRows = 2;
      const ProblemDefinition problem = state.problem;
      std::optional<analysis::WaterAges> made;
      const QString label = QStringLiteral("Tracing the transit times...");
      // The estimate decides whether a progress dialog appears. The sample count is widened to 64
      // bits before it is multiplied.
      const bool completed = doc_.calculationRunner().runWork(
          doc_.dialogParent(), label, label,
          static_cast<int64_t>(request.transitSamples) * CalculationRunner::kWorkPerPathline,
          [&](const WorkControl& control) {
            if (control.busy) control.busy();
            request.cancel = &control.cancel;
            try {
              made = analysis::runAnalysis(problem, request).ages;
            } catch (const analysis::AnalysisCancelled&) {
            }
          });
      if (!completed || !made) return;
      ages_ = KeptAges{problem, timeLimit, std::move(*made)};
    }
    // The chart is built from the kept ages each time, so opening the dialog again costs no
    // tracing.
    CAgesDlg dialog(analysis::transitTimeChart(ages_->ages), dialogs_, doc_.dialogParent());
    dialogs_.exec(dialog);
  });
}

}  // namespace quorlan
