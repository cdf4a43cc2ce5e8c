// The document's file commands: New, Open, the worked examples, the work restored
// after a crash, Save and Save As, and the "Save changes to <title>?" prompt
// before work is left. A failure is shown and leaves the title, the path, the
// state and the history as they were.
#pragma once

#include <QObject>
#include <QString>

namespace quorlan {

class CQuorlanDoc;
class DialogProvider;

inline constexpr const char* kUntitled = "Untitled";
inline constexpr const char* kDocumentFilter = "Quorla Files (*.qlf)";
inline constexpr const char* kAllFilesFilter = "All Files (*.*)";

class DocumentFiles : public QObject {
  Q_OBJECT

 public:
  DocumentFiles(CQuorlanDoc& doc, DialogProvider& dialogs);

  // New: the same state under the title "Untitled" and no path, with no history
  // and the annotations of new documents from the settings file.
  void OnNewDocument();

  // Whether `path` names the document that is open.
  bool isOpenDocument(const QString& path) const;
  enum class OpenResult { opened, alreadyOpen, failed };
  // Opens `path` into the state; failures are shown and leave title, path, state
  // and history as they were.
  OpenResult openDocument(const QString& path);
  // Opens a worked example into the state as a document without a path, titled
  // `title`, so that Save asks where to keep it. Failures are shown and change nothing.
  bool openExample(const QString& path, const QString& title);
  // Writes the state to `path`; failures are shown and leave the old file intact.
  bool saveDocument(const QString& path);
  // Save, or Save As for an untitled document; false when it failed or was cancelled.
  bool save();
  // The work of a program that ended without saving, read from `file`: it takes
  // the original path and title and shows as modified. Failures are shown.
  bool restoreDocument(const QString& file, const QString& originalPath, const QString& originalTitle);

  // Before the work is left (New, Open, Exit, ...): "Save changes to <title>?" with
  // Save, Discard and Cancel when it is modified. true when the action may go on.
  bool SaveModified();

 public slots:
  void OnFileSave();
  void OnFileSaveAs();

 signals:
  // A document was opened from or saved to this full path.
  void pathUsed(const QString& path);
  // The user chose to discard the unsaved work.
  void workDiscarded();

 private:
  void setPathName(const QString& path);
  bool saveAs();
  // After the state was read: its analysis, then every view updates.
  void showOpened();

  CQuorlanDoc& doc_;
  DialogProvider& dialogs_;
};

}  // namespace quorlan
