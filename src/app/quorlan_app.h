// The application: owns the one problem state (built with its start values before
// any window), the document, the main window and the recent-document list; runs
// the start-up sequence (the command line, recovery) and the application's
// commands (Print Setup, Exit, About; New, Open, the recent documents and the
// examples are its OpenCommands').
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "app/app_seams.h"
#include "app/open_commands.h"
#include "app/recent_file_list.h"
#include "model/problem_state.h"
#include "model/worked_examples.h"

namespace quorlan {

class CMainFrame;
class CQuorlanDoc;
class PictureCache;
class RecoveryAutosave;

inline constexpr const char* kUnregisterDone =
    "System registry entries have been removed and the INI file (if any) was deleted.";
inline constexpr const char* kUnregisterIncomplete =
    "Not all of the system registry entries (or INI file) were removed.";

class CQuorlanApp : public QObject {
  Q_OBJECT

 public:
  explicit CQuorlanApp(AppServices& services, QObject* parent = nullptr);
  ~CQuorlanApp() override;

  // The start-up sequence for `arguments` (without the program name). Returns the
  // exit status when the program ends at once (printing, unregistering, a failed
  // start), or nullopt when the main window is shown and the event loop should run.
  std::optional<int> InitInstance(const QStringList& arguments, const QString& programPath);

  ProblemState& state() { return state_; }
  CQuorlanDoc* document() const { return doc_.get(); }
  CMainFrame* mainFrame() const { return frame_.get(); }
  const RecentFileList& recentFiles() const { return recent_; }
  PictureCache& pictureCache() const { return *picture_; }
  RecoveryAutosave& recovery() const { return *recovery_; }

  // New, Open, the recent documents and the examples.
  OpenCommands& openCommands() const { return *open_; }
  bool openDocumentFile(const QString& path, bool fromRecentList = false) {
    return open_->openDocumentFile(path, fromRecentList);
  }
  const std::vector<WorkedExample>& examples() const { return open_->examples(); }
  bool openExample(size_t index) { return open_->openExample(index); }

 public slots:
  void OnFilePrintSetup();
  void OnAppExit();
  void OnAppAbout();
  void saveSettings();

 private:
  void loadSettings();
  // What interrupted saves left beside the documents this program knows.
  void removeLeftovers();
  void createDocumentTemplate();
  void connectCommands();
  int unregister();
  std::optional<int> printFromCommandLine(const QString& printerName);

  AppServices& services_;
  ProblemState state_;
  RecentFileList recent_;
  int previewPages_ = 0;
  std::unique_ptr<PictureCache> picture_;
  std::unique_ptr<CQuorlanDoc> doc_;
  std::unique_ptr<RecoveryAutosave> recovery_;
  std::unique_ptr<OpenCommands> open_;
  std::unique_ptr<CMainFrame> frame_;
};

}  // namespace quorlan
