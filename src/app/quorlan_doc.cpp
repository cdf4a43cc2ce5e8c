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

CQuorlanDoc::OpenResult CQuorlanDoc::openDocument(const QString& path) {
  const QFileInfo info(path);
  const QString fullPath = QDir::cleanPath(info.absoluteFilePath());
  if (!path_.isEmpty() && fullPath == path_) return OpenResult::alreadyOpen;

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
  setPathName(fullPath);
  updateAllViews();
  return OpenResult::opened;
}

bool CQuorlanDoc::openExample(const QString& path, const QString& title) {
  if (const auto problem = openDocumentFile(path.toStdString(), state_)) {
    showMessage(QStringLiteral("Failed to open the example.\n\n") + QString::fromStdString(*problem));
    return false;
  }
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
  return true;
}

void CQuorlanDoc::OnFileSave() {
  guardCommand(services_.dialogs, dialogParent_, [this] {
    if (path_.isEmpty()) {
      OnFileSaveAs();
    } else {
      saveDocument(path_);
    }
  });
}

void CQuorlanDoc::OnFileSaveAs() {
  guardCommand(services_.dialogs, dialogParent_, [this] {
    SaveFileRequest request;
    request.caption = QStringLiteral("Save As");
    request.proposedName = path_.isEmpty() ? title_ + QStringLiteral(".qlf") : path_;
    request.filters = {QString::fromLatin1(kDocumentFilter), QString::fromLatin1(kAllFilesFilter)};
    request.defaultSuffix = QStringLiteral("qlf");
    request.confirmOverwrite = true;
    const QString chosen = services_.dialogs.getSaveFileName(dialogParent_, request);
    if (!chosen.isEmpty()) saveDocument(chosen);
  });
}

void CQuorlanDoc::runForm(void (*form)(ProblemState&, DialogProvider&, QWidget*)) {
  guardCommand(services_.dialogs, dialogParent_, [&] { form(state_, services_.dialogs, dialogParent_); });
  // The forms change flags whatever the outcome, so the picture is redrawn always.
  updateAllViews();
}

void CQuorlanDoc::OnOptions() {
  runForm(&quorlan::OnOptions);
}
void CQuorlanDoc::OnInput() {
  runForm(&quorlan::OnInput);
}
void CQuorlanDoc::OnScale() {
  runForm(&quorlan::OnScale);
}
void CQuorlanDoc::OnDisplay() {
  runForm(&quorlan::OnDisplay);
}
void CQuorlanDoc::OnContours() {
  runForm(&quorlan::OnContours);
}

void CQuorlanDoc::OnAnnotations() {
  guardCommand(services_.dialogs, dialogParent_, [this] {
    const std::optional<AnnotationSettings> chosen =
        quorlan::OnAnnotations(state_, services_.dialogs, dialogParent_);
    if (!chosen) return;
    AppSettings::setAnnotationDefaults(*chosen);
    updateAllViews();
  });
}

void CQuorlanDoc::OnFillFrame() {
  guardCommand(services_.dialogs, dialogParent_, [this] {
    if (!fillFrame(state_)) {
      showMessage(QStringLiteral("The picture has no frame to fill: the domain has no width or height."));
      return;
    }
    updateAllViews();
  });
}

void CQuorlanDoc::OnCalculate() {
  guardCommand(services_.dialogs, dialogParent_, [this] {
    std::shared_ptr<const RecordedPicture> traced;
    const PictureColors colors = picture_.colors();
    const CalculationRun run = runner_.run(state_, dialogParent_, [&](const ProblemState& calculated) {
      traced = PictureCache::trace(calculated, colors);
    });
    if (run.cancelled) return;
    if (run.refusal) {
      showMessage(QString::fromStdString(*run.refusal));
      return;
    }
    picture_.install(std::move(traced));
    emit changed();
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
