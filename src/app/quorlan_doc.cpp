#include "app/quorlan_doc.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

#include "analysis/flow_field.h"
#include "analysis/settings_request.h"
#include "app/app_settings.h"
#include "app/opened_results.h"
#include "app/picture_cache.h"
#include "forms/pathline_clicks.h"
#include "forms_qt/analysis_dialogs.h"
#include "forms_qt/command_guard.h"
#include "forms_qt/dialog_provider.h"
#include "forms_qt/flow_budget_dialog.h"
#include "forms_qt/form_commands.h"
#include "model/document_file.h"
#include "model/number_text.h"
#include "model/problem_kind.h"
#include "model/same_bits.h"
#include "output/report.h"
#include "plot/frame_filling.h"

namespace quorlan {

CQuorlanDoc::CQuorlanDoc(ProblemState& state, AppServices& services, PictureCache& picture, QObject* parent)
    : QObject(parent),
      state_(state),
      services_(services),
      picture_(picture),
      runner_(services.dialogs),
      reports_(services) {}

void CQuorlanDoc::OnNewDocument() {
  title_ = QString::fromLatin1(kUntitled);
  path_.clear();
  history_.clear();
  emit titleChanged(title_);
  // The problem is kept, and so is its traced picture unless the annotations differ.
  const AnnotationSettings defaults = AppSettings::annotationDefaults();
  if (defaults == state_.display.annotations) {
    emit changed();
    return;
  }
  state_.display.annotations = defaults;
  updateAllViews();
}

bool CQuorlanDoc::commit(std::unique_ptr<StateChangeCommand> command) {
  if (command->change().isEmpty()) return false;
  history_.push(std::move(command));
  return true;
}

void CQuorlanDoc::applyChange(const StateChange& change, ChangeSide side) {
  change.apply(state_, side);
  ++changeCount_;
  updateAllViews();
}

void CQuorlanDoc::updateAllViews() {
  picture_.invalidate();
  refreshOverlay();
  emit changed();
}

void CQuorlanDoc::refreshOverlay() {
  picture_.setOverlay(analysis_.shownOverlay(state_));
}

void CQuorlanDoc::setShowingAnalysis(bool on) {
  if (on == analysis_.showing()) return;
  analysis_.setShowing(on);
  updateAllViews();
}

void CQuorlanDoc::setPathName(const QString& path) {
  path_ = path;
  title_ = QFileInfo(path).fileName();
  emit titleChanged(title_);
  emit pathUsed(path_);
}

void CQuorlanDoc::showMessage(const QString& text, QMessageBox::Icon icon) {
  if (messageStream_) {
    *messageStream_ << QString(text).replace(QStringLiteral("\n\n"), QStringLiteral(" ")).toStdString()
                    << '\n';
    return;
  }
  services_.dialogs.message(dialogParent_, icon, text);
}

bool CQuorlanDoc::isOpenDocument(const QString& path) const {
  return !path_.isEmpty() && QDir::cleanPath(QFileInfo(path).absoluteFilePath()) == path_;
}

CQuorlanDoc::OpenResult CQuorlanDoc::openDocument(const QString& path) {
  const QFileInfo info(path);
  const QString fullPath = QDir::cleanPath(info.absoluteFilePath());
  if (isOpenDocument(path)) return OpenResult::alreadyOpen;

  if (!info.exists()) {
    showMessage(QStringLiteral("%1 was not found.").arg(fullPath));
    return OpenResult::failed;
  }
  if (const auto problem = openDocumentFile(fullPath.toStdString(), state_)) {
    const QString reason = QString::fromStdString(*problem);
    if (*problem == kUnexpectedFileFormat) {
      showMessage(reason);
    } else {
      showMessage(QStringLiteral("Failed to open document.\n\n") + reason);
    }
    return OpenResult::failed;
  }
  ++changeCount_;
  history_.clear();
  setPathName(fullPath);
  analyseOpened();
  updateAllViews();
  return OpenResult::opened;
}

bool CQuorlanDoc::restoreDocument(const QString& file, const QString& originalPath,
                                  const QString& originalTitle) {
  if (const auto problem = openDocumentFile(file.toStdString(), state_)) {
    showMessage(QStringLiteral("The unsaved work on %1 could not be restored.\n\n%2")
                    .arg(originalTitle, QString::fromStdString(*problem)));
    return false;
  }
  ++changeCount_;
  history_.clear(true);
  path_ = originalPath;
  title_ = originalTitle.isEmpty() ? QString::fromLatin1(kUntitled) : originalTitle;
  emit titleChanged(title_);
  analyseOpened();
  updateAllViews();
  return true;
}

bool CQuorlanDoc::openExample(const QString& path, const QString& title) {
  if (const auto problem = openDocumentFile(path.toStdString(), state_)) {
    showMessage(QStringLiteral("Failed to open the example.\n\n") + QString::fromStdString(*problem));
    return false;
  }
  ++changeCount_;
  history_.clear();
  path_.clear();
  title_ = title;
  emit titleChanged(title_);
  analyseOpened();
  updateAllViews();
  return true;
}

bool CQuorlanDoc::saveDocument(const QString& path) {
  const QString fullPath = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  if (const auto problem = saveDocumentFile(fullPath.toStdString(), state_)) {
    showMessage(QStringLiteral("Failed to save document.\n\n") + QString::fromStdString(*problem));
    return false;
  }
  setPathName(fullPath);
  history_.markClean();
  return true;
}

bool CQuorlanDoc::save() {
  return path_.isEmpty() ? saveAs() : saveDocument(path_);
}

bool CQuorlanDoc::saveAs() {
  SaveFileRequest request;
  request.caption = QStringLiteral("Save As");
  request.proposedName = path_.isEmpty() ? title_ + QStringLiteral(".qlf") : path_;
  request.filters = {QString::fromLatin1(kDocumentFilter), QString::fromLatin1(kAllFilesFilter)};
  request.defaultSuffix = QStringLiteral("qlf");
  request.confirmOverwrite = true;
  const QString chosen = services_.dialogs.getSaveFileName(dialogParent_, request);
  return !chosen.isEmpty() && saveDocument(chosen);
}

bool CQuorlanDoc::SaveModified() {
  if (!isModified()) return true;
  const QMessageBox::StandardButton answer = services_.dialogs.message(
      dialogParent_, QMessageBox::Warning, QStringLiteral("Save changes to %1?").arg(title_),
      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
  switch (answer) {
    case QMessageBox::Save:
      return save();
    case QMessageBox::Discard:
      emit workDiscarded();
      return true;
    default:
      return false;
  }
}

void CQuorlanDoc::OnFileSave() {
  guardCommand(services_.dialogs, dialogParent_, [this] { save(); });
}

void CQuorlanDoc::OnFileSaveAs() {
  guardCommand(services_.dialogs, dialogParent_, [this] { saveAs(); });
}

template <typename Command>
void CQuorlanDoc::runForm(FormCommand form, const char* text) {
  guardCommand(services_.dialogs, dialogParent_, [&] {
    // The form and its tables work on a copy; what they leave is one step.
    ProblemState draft = state_;
    form(draft, services_.dialogs, dialogParent_);
    commit(std::make_unique<Command>(*this, StateChange::between(state_, draft), QString::fromLatin1(text)));
  });
}

void CQuorlanDoc::OnOptions() {
  runForm<ParameterFormCommand>(&quorlan::OnOptions, "Options");
}
void CQuorlanDoc::OnInput() {
  runForm<ParameterFormCommand>(&quorlan::OnInput, "Input");
}
void CQuorlanDoc::OnScale() {
  runForm<DisplaySettingsCommand>(&quorlan::OnScale, "Scale");
}
void CQuorlanDoc::OnDisplay() {
  runForm<DisplaySettingsCommand>(&quorlan::OnDisplay, "Display");
}
void CQuorlanDoc::OnContours() {
  runForm<DisplaySettingsCommand>(&quorlan::OnContours, "Contours");
}

CQuorlanDoc::Recalculation CQuorlanDoc::recalculate(ProblemState& working) {
  Recalculation outcome;
  const PictureColors colors = picture_.colors();
  const bool showing = analysis_.showing();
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
  const CalculationRun run = runner_.run(working, dialogParent_, finish, analysisWork);
  outcome.cancelled = run.cancelled;
  outcome.refusal = run.refusal;
  outcome.calculated = !run.cancelled && !run.refusal;
  outcome.wellOrder = run.wellOrder;
  if (!outcome.calculated) {
    outcome.picture.reset();
    outcome.analysis.reset();
  }
  if (outcome.analysis) analysis_.keep(working, outcome.analysis, overlay);
  return outcome;
}

bool CQuorlanDoc::analyseBeforeChange(const ProblemState& draft) {
  if (!AnalysisKeeper::wanted(draft) || analysis_.find(draft)) return true;
  AnalysisPointer traced;
  const QString label = QStringLiteral("Tracing the pathlines...");
  const bool completed = runner_.runWork(dialogParent_, label, label, AnalysisKeeper::estimatedWork(draft),
                                         [&](const WorkControl& c) {
                                           if (c.busy) c.busy();
                                           try {
                                             traced = AnalysisKeeper::analyse(draft, &c.cancel);
                                           } catch (const analysis::AnalysisCancelled&) {
                                           }
                                         });
  if (!completed || !traced) return false;
  analysis_.keep(draft, std::move(traced));
  return true;
}

template <typename Command>
bool CQuorlanDoc::commitAnalysisSettings(const ProblemState& draft, const QString& text) {
  if (sameBits(draft.analysis, state_.analysis)) return false;
  if (!analyseBeforeChange(draft)) return false;
  return commit(std::make_unique<Command>(*this, StateChange::keepingResult(state_, draft), text));
}

void CQuorlanDoc::analyseOpened() {
  if (!openedResultsBelongToParameters(state_) || !AnalysisKeeper::wanted(state_)) return;
  // Cancelled, the analysis waits for the next calculation.
  guardCommand(services_.dialogs, dialogParent_, [this] { analyseBeforeChange(state_); });
}

void CQuorlanDoc::OnAnnotations() {
  guardCommand(services_.dialogs, dialogParent_, [this] {
    // The dialog works on a copy; what it leaves is one step.
    ProblemState draft = state_;
    const std::optional<AnnotationSettings> chosen =
        quorlan::OnAnnotations(draft, services_.dialogs, dialogParent_);
    if (!chosen) return;
    AppSettings::setAnnotationDefaults(*chosen);
    commit(std::make_unique<DisplaySettingsCommand>(*this, StateChange::between(state_, draft),
                                                    QStringLiteral("Annotations")));
  });
}

void CQuorlanDoc::OnFillFrame() {
  guardCommand(services_.dialogs, dialogParent_, [this] {
    ProblemState filled = state_;
    if (!fillFrame(filled)) {
      showMessage(QStringLiteral("The picture has no frame to fill: the domain has no width or height."));
      return;
    }
    commit(std::make_unique<FillFrameCommand>(*this, StateChange::between(state_, filled)));
  });
}

void CQuorlanDoc::OnCalculate() {
  guardCommand(services_.dialogs, dialogParent_, [this] {
    ProblemState calculated = state_;
    Recalculation run = recalculate(calculated);
    if (run.cancelled) return;
    if (run.refusal) {
      showMessage(QString::fromStdString(*run.refusal));
      return;
    }
    if (!run.wellOrder.empty()) emit wellsSorted(run.wellOrder);
    // The step repaints the views; the picture traced with it is shown there.
    const bool changedState =
        commit(std::make_unique<CalculateCommand>(*this, StateChange::between(state_, calculated)));
    if (!changedState) refreshOverlay();  // the same state may have gained its analysis
    picture_.install(std::move(run.picture));
    if (!changedState) emit changed();
  });
}

void CQuorlanDoc::OnReport() {
  guardCommand(services_.dialogs, dialogParent_, [this] {
    const QString reportPath = QDir::current().absoluteFilePath(QString::fromLatin1(kReportFileName));
    const AnalysisPointer shown = analysis_.shown(state_);
    if (const auto problem = writeReportFile(state_, reportPath.toStdString(), shown.get())) {
      showMessage(QString::fromStdString(*problem));
      return;
    }
    reports_.show(reportPath, dialogParent_);
  });
}

namespace {

// A copy of the state for a change of the analysis settings: every part but the
// result, which the step keeps.
ProblemState settingsDraft(const ProblemState& state) {
  ProblemState draft;
  draft.problem = state.problem;
  draft.levels = state.levels;
  draft.display = state.display;
  draft.analysis = state.analysis;
  draft.fileOnly = state.fileOnly;
  return draft;
}

bool isSection(const ProblemDefinition& problem) {
  const ProblemKindInfo* kind = problemKindInfo(problem.problemType);
  return kind != nullptr && !kind->plan;
}

}  // namespace

QString CQuorlanDoc::addPathline(const PathlineStartPoint& start) {
  ProblemState draft = settingsDraft(state_);
  draft.analysis.points.push_back(start);
  const QString text = QStringLiteral("Pathline from X: %1  Y: %2")
                           .arg(QString::fromStdString(text::formatG(start.x, 6)),
                                QString::fromStdString(text::formatG(start.z, 6)));
  if (!commitAnalysisSettings<AddPathlineCommand>(draft, text))
    return QStringLiteral("The pathline was cancelled; nothing changed.");
  const size_t number = state_.analysis.points.size();
  const AnalysisPointer traced = analysis_.find(state_);
  const analysis::Pathline* line =
      AnalysisKeeper::wanted(state_) && traced && traced->pathlines.size() >= number
          ? &traced->pathlines[number - 1]
          : nullptr;
  return QString::fromStdString(pathlineStatus(state_, number, start, line));
}

void CQuorlanDoc::OnPathlines() {
  guardCommand(services_.dialogs, dialogParent_, [this] {
    ProblemState draft = settingsDraft(state_);
    CPathlinesDlg dialog(draft, services_.dialogs, dialogParent_);
    if (services_.dialogs.exec(dialog) != QDialog::Accepted) return;
    commitAnalysisSettings<AnalysisSettingsCommand>(
        draft, dialog.cleared() ? QStringLiteral("Clear Pathlines") : QStringLiteral("Pathlines"));
  });
}

void CQuorlanDoc::OnCaptureZones() {
  guardCommand(services_.dialogs, dialogParent_, [this] {
    const ProblemKindInfo* kind = problemKindInfo(state_.problem.problemType);
    if (kind == nullptr || !kind->plan) {
      showMessage(QStringLiteral("Capture zones belong to the wells of the wells problem."));
      return;
    }
    ProblemState draft = settingsDraft(state_);
    CCaptureZonesDlg dialog(draft, services_.dialogs, dialogParent_, isochroneUnit_);
    if (services_.dialogs.exec(dialog) != QDialog::Accepted) return;
    isochroneUnit_ = dialog.unit();
    commitAnalysisSettings<AnalysisSettingsCommand>(draft, QStringLiteral("Capture zones"));
  });
}

void CQuorlanDoc::OnFlowBudget() {
  guardCommand(services_.dialogs, dialogParent_, [this] {
    if (!isSection(state_.problem)) {
      showMessage(QStringLiteral("The flow budget belongs to the sections, not to the wells problem."));
      return;
    }
    if (const auto refusal = analysis::analysisRefusal(state_.problem)) {
      showMessage(QStringLiteral("No flow budget: ") + QString::fromStdString(*refusal));
      return;
    }
    const float timeLimit = state_.analysis.timeLimit;
    if (!budget_ || !sameBits(budget_->problem, state_.problem) || budget_->timeLimit != timeLimit) {
      // As the batch command's --budget makes it, with the pathlines' time limit.
      analysis::AnalysisRequest request = analysis::requestFrom(AnalysisSettings{});
      request.timeLimit = analysis::requestFrom(state_.analysis).timeLimit;
      request.budget = true;
      const ProblemDefinition problem = state_.problem;
      std::optional<analysis::SectionBudget> made;
      const QString label = QStringLiteral("Tracing the flow systems...");
      constexpr int64_t kBudgetPathlines = 200;
      const bool completed =
          runner_.runWork(dialogParent_, label, label, kBudgetPathlines * CalculationRunner::kWorkPerPathline,
                          [&](const WorkControl& control) {
                            if (control.busy) control.busy();
                            request.cancel = &control.cancel;
                            try {
                              made = analysis::runAnalysis(problem, request).budget;
                            } catch (const analysis::AnalysisCancelled&) {
                            }
                          });
      if (!completed || !made) return;
      budget_ = KeptBudget{problem, timeLimit, std::move(*made)};
    }
    CFlowBudgetDlg dialog(budget_->budget, dialogParent_);
    services_.dialogs.exec(dialog);
  });
}

}  // namespace quorlan
