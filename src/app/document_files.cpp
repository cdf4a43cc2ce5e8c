/*
 * Moves documents between files on disk and the one CQuorlanDoc. Every way of opening reads the
 * file straight into the document's state and, once that succeeds, announces the replaced state,
 * clears the history, sets path and title, and then analyses and shows the result. Saving writes
 * the state first and only then takes over the path and marks the history clean. Only SaveModified
 * asks about unsaved work; the opening methods and New do not, so it has to run before them.
 */
#include "app/document_files.h"

#include <QDir>
#include <QFileInfo>

#include "app/app_settings.h"
#include "app/picture_cache.h"
#include "app/quorlan_doc.h"
#include "forms_qt/command_guard.h"
#include "forms_qt/dialog_provider.h"
#include "model/document_file.h"

namespace quorlan {

DocumentFiles::DocumentFiles(CQuorlanDoc& doc, DialogProvider& dialogs) : doc_(doc), dialogs_(dialogs) {}

// The empty path sends the next save() to saveAs, which proposes "Untitled.qlf".
void DocumentFiles::OnNewDocument() {
  doc_.history().clear();
  doc_.setIdentity(QString(), QString::fromLatin1(kUntitled));
  // The problem is kept, and so is its traced picture unless the annotations differ.
  const AnnotationSettings defaults = AppSettings::annotationDefaults();
  ProblemState& state = doc_.state();
  // With equal annotations the picture still fits, so changed() is enough and the views need no
  // full update.
  if (defaults == state.display.annotations) {
    emit doc_.changed();
    return;
  }
  state.display.annotations = defaults;
  doc_.updateAllViews();
}

// Expects an absolute, cleaned path, because isOpenDocument compares the stored one as text.
void DocumentFiles::setPathName(const QString& path) {
  doc_.setIdentity(path, QFileInfo(path).fileName());
  emit pathUsed(path);
}

void DocumentFiles::showOpened() {
  // The analysis runs before the views update, so they draw from its results. It may return no
  // picture, and then nothing is installed.
  std::shared_ptr<const RecordedPicture> traced = doc_.runs().analyseOpened();
  doc_.updateAllViews();
  // Traced with the analysis: the window shows it instead of tracing it again.
  if (traced) doc_.pictureCache().install(std::move(traced));
}

bool DocumentFiles::isOpenDocument(const QString& path) const {
  // A document without a path matches nothing. Otherwise "plans/../a.qlf" is made absolute and
  // cleaned before the comparison, so different spellings of one path agree.
  return !doc_.path().isEmpty() && QDir::cleanPath(QFileInfo(path).absoluteFilePath()) == doc_.path();
}

DocumentFiles::OpenResult DocumentFiles::openDocument(const QString& path) {
  const QFileInfo info(path);
  const QString fullPath = QDir::cleanPath(info.absoluteFilePath());
  // Returns before the file is read, so unsaved edits to the open document are not replaced by its
  // saved form.
  if (isOpenDocument(path)) return OpenResult::alreadyOpen;

  if (!info.exists()) {
    doc_.showMessage(QStringLiteral("%1 was not found.").arg(fullPath));
    return OpenResult::failed;
  }
  if (const auto problem = openDocumentFile(fullPath.toStdString(), doc_.state())) {
    const QString reason = QString::fromStdString(*problem);
    // This message is shown as it stands; the other reasons need the heading to say what failed.
    if (*problem == kUnexpectedFileFormat) {
      doc_.showMessage(reason);
    } else {
      doc_.showMessage(QStringLiteral("Failed to open document.\n\n") + reason);
    }
    return OpenResult::failed;
  }
  doc_.stateReplaced();
  // The old undo steps belong to the previous document and must not be applied to this one.
  doc_.history().clear();
  setPathName(fullPath);
  showOpened();
  return OpenResult::opened;
}

bool DocumentFiles::restoreDocument(const QString& file, const QString& originalPath,
                                    const QString& originalTitle) {
  if (const auto problem = openDocumentFile(file.toStdString(), doc_.state())) {
    doc_.showMessage(
        QStringLiteral("The unsaved work on %1 could not be restored.\n\n%2\n\n"
                       "It is kept in \"%3\" and offered again at the next start.")
            .arg(originalTitle, QString::fromStdString(*problem), QDir::toNativeSeparators(file)));
    return false;
  }
  doc_.stateReplaced();
  // Unlike the other ways of opening, passes true, so the work shows as modified and SaveModified
  // asks about it.
  doc_.history().clear(true);
  // Sets the identity directly instead of through setPathName, so pathUsed is not emitted. An
  // empty original path makes Save ask for a name.
  doc_.setIdentity(originalPath, originalTitle.isEmpty() ? QString::fromLatin1(kUntitled) : originalTitle);
  showOpened();
  return true;
}

bool DocumentFiles::openExample(const QString& path, const QString& title) {
  if (const auto problem = openDocumentFile(path.toStdString(), doc_.state())) {
    doc_.showMessage(QStringLiteral("Failed to open the example.\n\n") + QString::fromStdString(*problem));
    return false;
  }
  doc_.stateReplaced();
  doc_.history().clear();
  // Without a path, Save cannot write over the example's own file.
  doc_.setIdentity(QString(), title);
  showOpened();
  return true;
}

bool DocumentFiles::saveDocument(const QString& path) {
  const QString fullPath = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  if (const auto problem = saveDocumentFile(fullPath.toStdString(), doc_.state())) {
    doc_.showMessage(QStringLiteral("Failed to save document.\n\n") + QString::fromStdString(*problem));
    return false;
  }
  // Reached only after a successful write: a failed one keeps the old path and leaves the document
  // modified.
  setPathName(fullPath);
  doc_.history().markClean();
  return true;
}

bool DocumentFiles::save() {
  return doc_.path().isEmpty() ? saveAs() : saveDocument(doc_.path());
}

bool DocumentFiles::saveAs() {
  SaveFileRequest request;
  request.caption = QStringLiteral("Save As");
  request.proposedName = doc_.path().isEmpty() ? doc_.title() + QStringLiteral(".qlf") : doc_.path();
  request.filters = {QString::fromLatin1(kDocumentFilter), QString::fromLatin1(kAllFilesFilter)};
  request.defaultSuffix = QStringLiteral("qlf");
  request.confirmOverwrite = true;
  const QString chosen = dialogs_.getSaveFileName(doc_.dialogParent(), request);
  // An empty name means the dialog was cancelled, which counts as not saved.
  return !chosen.isEmpty() && saveDocument(chosen);
}

bool DocumentFiles::SaveModified() {
  if (!doc_.isModified()) return true;
  const QMessageBox::StandardButton answer = dialogs_.message(
      doc_.dialogParent(), QMessageBox::Warning, QStringLiteral("Save changes to %1?").arg(doc_.title()),
      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
  switch (answer) {
    case QMessageBox::Save:
      // A failed save or a cancelled Save As returns false too, so the action stops and the work
      // is kept.
      return save();
    case QMessageBox::Discard:
      emit workDiscarded();
      return true;
    default:
      return false;
  }
}

void DocumentFiles::OnFileSave() {
  // The result is dropped because saveDocument has already shown any failure.
  guardCommand(dialogs_, doc_.dialogParent(), [this] { save(); });
}

void DocumentFiles::OnFileSaveAs() {
  guardCommand(dialogs_, doc_.dialogParent(), [this] { saveAs(); });
}

}  // namespace quorlan
