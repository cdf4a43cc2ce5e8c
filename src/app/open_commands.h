// The commands that put other work in the window: File > New, Open, the recent
// documents and the examples, a dropped file and the document named on the
// command line. Each asks first to save modified work. The recent-document list
// is kept here and in the settings file.
#pragma once

#include <QObject>
#include <QString>
#include <vector>

#include "app/app_seams.h"
#include "app/recent_file_list.h"
#include "model/worked_examples.h"

namespace quorlan {

class CMainFrame;
class CQuorlanDoc;

class OpenCommands : public QObject {
  Q_OBJECT

 public:
  OpenCommands(CQuorlanDoc& doc, AppServices& services, RecentFileList& recent);
  // The window that shows the menus and the prompts.
  void setFrame(CMainFrame* frame);

  // Opens a named document (recent list, dropped file, command line), asking
  // first to save modified work; a recent entry that cannot be opened leaves the
  // list. false when it was not opened.
  bool openDocumentFile(const QString& path, bool fromRecentList = false);
  // The worked examples found beside the program at start, in menu order.
  const std::vector<WorkedExample>& examples() const { return examples_; }
  void findExamples(const QString& programPath);
  // Opens an example as an untitled document and shows its description.
  bool openExample(size_t index);
  void updateRecentMenu();

 public slots:
  void OnFileNew();
  void OnFileOpen();
  void OnOpenRecentFile(int index);
  void addRecentFile(const QString& path);

 private:
  void storeRecentFiles();

  CQuorlanDoc& doc_;
  AppServices& services_;
  RecentFileList& recent_;
  CMainFrame* frame_ = nullptr;
  std::vector<WorkedExample> examples_;
};

}  // namespace quorlan
