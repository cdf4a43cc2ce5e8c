/*
 * Opens documents from the file dialog, the recent list and the example catalogue. Each of these
 * paths asks SaveModified before it replaces the document, and a false answer stops it. Changes to
 * the recent list go through storeRecentFiles, which updates the menu and the saved settings
 * together. The frame is set after construction, and setFrame must come before findExamples, which
 * fills the frame's menu.
 */
#include "app/open_commands.h"

#include <QDir>
#include <QFileInfo>

#include "app/app_settings.h"
#include "app/main_frame.h"
#include "app/quorlan_doc.h"
#include "forms_qt/command_guard.h"
#include "forms_qt/dialog_provider.h"

namespace quorlan {

OpenCommands::OpenCommands(CQuorlanDoc& doc, AppServices& services, RecentFileList& recent)
    : doc_(doc), services_(services), recent_(recent) {}

void OpenCommands::setFrame(CMainFrame* frame) {
  frame_ = frame;
  // Shows the entries the list already had before there was a frame.
  updateRecentMenu();
}

void OpenCommands::storeRecentFiles() {
  updateRecentMenu();
  AppSettings::setRecentFiles(recent_.entries(), kRecentFileCount);
}

void OpenCommands::addRecentFile(const QString& path) {
  guardCommand(services_.dialogs, frame_, [&] {
    recent_.add(path.toStdString());
    storeRecentFiles();
  });
}

void OpenCommands::findExamples(const QString& programPath) {
  const std::optional<std::string> folder =
      findExampleFolder(QFileInfo(programPath).absolutePath().toStdString());
  // With no folder the catalogue is empty, and setExamples then shows its disabled note.
  examples_ = folder ? readExampleCatalogue(*folder) : std::vector<WorkedExample>();
  QStringList summaries;
  // Summaries keep the order of examples_, so a menu position is also the index openExample takes.
  for (const WorkedExample& example : examples_) summaries << QString::fromStdString(example.summary);
  frame_->setExamples(summaries);
}

bool OpenCommands::openExample(size_t index) {
  // Covers an index past the end and an empty catalogue.
  if (index >= examples_.size()) return false;
  const WorkedExample& example = examples_[index];
  if (!doc_.files().SaveModified()) return false;  // an example replaces the work as an open does
  if (!doc_.files().openExample(QString::fromStdString(example.documentPath), QString::fromStdString(example.name)))
    return false;
  services_.dialogs.message(frame_, QMessageBox::Information,
                            QString::fromStdString(example.summary + "\n\n" + example.description));
  return true;
}

void OpenCommands::updateRecentMenu() {
  if (frame_) frame_->setRecentFiles(recent_.entries());
}

bool OpenCommands::openDocumentFile(const QString& path, bool fromRecentList) {
  // The open document is not read again, so there is nothing to ask about.
  if (!doc_.files().isOpenDocument(path) && !doc_.files().SaveModified()) return false;
  switch (doc_.files().openDocument(path)) {
    case DocumentFiles::OpenResult::alreadyOpen:
      // It is not read again, so that nothing changed since it was opened is
      // lost; the status bar says why nothing happened.
      if (frame_) {
        frame_->activateWindow();
        frame_->raise();
        frame_->status().showMessage(
            doc_.isModified()
                ? QStringLiteral("%1 is already open; the changes made since it was opened are kept.")
                      .arg(doc_.title())
                : QStringLiteral("%1 is already open.").arg(doc_.title()));
      }
      return true;
    case DocumentFiles::OpenResult::opened:
      return true;
    case DocumentFiles::OpenResult::failed:
      // A file that can't be opened is taken off the list only when it was chosen there; a failed
      // open from the dialog leaves the list alone.
      if (fromRecentList) {
        recent_.remove(path.toStdString());
        storeRecentFiles();
      }
      return false;
  }
  return false;
}

void OpenCommands::OnFileNew() {
  guardCommand(services_.dialogs, frame_, [this] {
    if (doc_.files().SaveModified()) doc_.files().OnNewDocument();
  });
}

void OpenCommands::OnFileOpen() {
  guardCommand(services_.dialogs, frame_, [this] {
    OpenFileRequest request;
    request.caption = QStringLiteral("Open");
    // Starts beside the open document, or in the current directory while the document has no path.
    request.directory = doc_.path().isEmpty() ? QDir::currentPath() : QFileInfo(doc_.path()).absolutePath();
    request.filters = {QString::fromLatin1(kDocumentFilter), QString::fromLatin1(kAllFilesFilter)};
    const QString chosen = services_.dialogs.getOpenFileName(frame_, request);
    // An empty name means the dialog was cancelled.
    if (!chosen.isEmpty()) openDocumentFile(chosen);
  });
}

void OpenCommands::OnOpenRecentFile(int index) {
  guardCommand(services_.dialogs, frame_, [this, index] {
    if (index < 0 || static_cast<size_t>(index) >= recent_.entries().size()) return;
    // fromStdString makes a copy, so openDocumentFile may remove this very entry from recent_
    // while it still uses the path.
    openDocumentFile(QString::fromStdString(recent_.entries()[static_cast<size_t>(index)]), true);
  });
}

}  // namespace quorlan
