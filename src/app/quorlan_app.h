// The application: owns the one problem state (built with its start values before
// any window), the document, the main window and the recent-document list; runs
// the start-up sequence and the application's commands (New, Open, Print Setup,
// Exit, the recent documents, About).
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "app/app_seams.h"
#include "app/recent_file_list.h"
#include "model/problem_state.h"
#include "model/worked_examples.h"

namespace quorlan {

class CMainFrame;
class CQuorlanDoc;
class PictureCache;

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

  // Opens a named document (recent list, dropped file, command line); a recent
  // entry that cannot be opened leaves the list. false when it was not opened.
  bool openDocumentFile(const QString& path, bool fromRecentList = false);
  // The worked examples found beside the program at start, in menu order.
  const std::vector<WorkedExample>& examples() const { return examples_; }
  // Opens an example as an untitled document and shows its description.
  bool openExample(size_t index);

 public slots:
  void OnFileNew();
  void OnFileOpen();
  void OnFilePrintSetup();
  void OnAppExit();
  void OnAppAbout();
  void OnOpenRecentFile(int index);
  void saveSettings();

 private:
  void loadSettings();
  void createDocumentTemplate();
  void connectCommands();
  void addRecentFile(const QString& path);
  void updateRecentMenu();
  void findExamples(const QString& programPath);
  int unregister();
  std::optional<int> printFromCommandLine(const QString& printerName);

  AppServices& services_;
  ProblemState state_;
  RecentFileList recent_;
  int previewPages_ = 0;
  std::unique_ptr<PictureCache> picture_;
  std::unique_ptr<CQuorlanDoc> doc_;
  std::unique_ptr<CMainFrame> frame_;
  std::vector<WorkedExample> examples_;
};

}  // namespace quorlan
