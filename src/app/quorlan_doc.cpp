#include "app/quorlan_doc.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

#include "app/app_settings.h"
#include "app/picture_cache.h"
#include "forms_qt/command_guard.h"
#include "forms_qt/dialog_provider.h"
#include "forms_qt/form_commands.h"
#include "model/document_file.h"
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
  emit changed();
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
  const CalculationRun run = runner_.run(working, dialogParent_, [&](const ProblemState& result) {
    outcome.picture = PictureCache::trace(result, colors);
  });
  outcome.cancelled = run.cancelled;
  outcome.refusal = run.refusal;
  outcome.calculated = !run.cancelled && !run.refusal;
  return outcome;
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
    // The step repaints the views; the picture traced with it is shown there.
    const bool changedState =
        commit(std::make_unique<CalculateCommand>(*this, StateChange::between(state_, calculated)));
    picture_.install(std::move(run.picture));
    if (!changedState) emit changed();
  });
}

void CQuorlanDoc::OnReport() {
  guardCommand(services_.dialogs, dialogParent_, [this] {
    const QString reportPath = QDir::current().absoluteFilePath(QString::fromLatin1(kReportFileName));
    if (const auto problem = writeReportFile(state_, reportPath.toStdString())) {
      showMessage(QString::fromStdString(*problem));
      return;
    }
    reports_.show(reportPath, dialogParent_);
  });
}

}  // namespace quorlan
