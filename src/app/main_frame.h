// The main window: menu bar, toolbar and status bar around the one flow-net view.
// The frame wires commands to the objects that carry them out (view, document,
// frame itself; the application connects its own), shows the prompt of the
// command under the pointer, the lock-key indicators and the cursor readout. Its
// caption marks a modified document, and closing it asks to save one.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <map>
#include <string>
#include <vector>

#include "app/app_seams.h"

class QAction;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;

namespace quorlan {

class CQuorlanDoc;
class CQuorlanView;
class HelpWindow;
class PictureCache;

inline constexpr const char* kIdlePrompt = "For Help, press F1";
inline constexpr const char* kContextHelpPrompt = "Select an object on which to get Help";
inline constexpr size_t kRecentFileCount = 4;
inline constexpr size_t kRecentFileMenuChars = 30;

class CMainFrame : public QMainWindow {
  Q_OBJECT

 public:
  CMainFrame(CQuorlanDoc& doc, PictureCache& picture, AppServices& services, QWidget* parent = nullptr);
  ~CMainFrame() override;

  CQuorlanView& view() const { return *view_; }
  // The action of a command identifier (nullptr when there is none).
  QAction* action(int id) const;
  QToolBar* toolBar() const { return toolBar_; }
  QMenu* recentFileMenu() const { return fileMenu_; }

  // The four recent-file items, or the disabled "Recent File" when the list is empty.
  void setRecentFiles(const std::vector<std::string>& paths);
  // The items of File > Examples, one per summary, or a disabled note when there are none.
  void setExamples(const QStringList& summaries);
  QMenu* examplesMenu() const { return examplesMenu_; }

  // The message pane, the readout pane and the lock indicators as shown.
  QString messageText() const;
  QString readoutText() const;
  QString indicatorText(int index) const;  // 0 CAP, 1 NUM, 2 SCRL
  void updateIndicators();
  // What the message pane shows for a status tip; empty tips show the idle text
  // unless a menu item is under the pointer.
  void showPrompt(const QString& tip);

 public slots:
  void updateCaption();
  void OnHelpFinder();
  void OnContextHelp();

 signals:
  void fileDropped(const QString& path);
  void recentFileChosen(int index);
  void exampleChosen(int index);
  void closing();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void createView();
  void createActions();
  void createMenus();
  void createToolBar();
  void createStatusBar();
  void connectCommands();

  // The action of a command, made here unless `action` is given.
  QAction* addCommand(int id, QAction* action = nullptr);
  QAction* historyAction(bool undo);
  // Edit Wells, Capture zones and Flow budget as the problem kind allows them.
  void updateEditWells();
  QString idleText() const;

  CQuorlanDoc& doc_;
  PictureCache& picture_;
  AppServices& services_;
  CQuorlanView* view_ = nullptr;
  std::map<int, QAction*> actions_;
  std::vector<QAction*> recentActions_;
  QMenu* fileMenu_ = nullptr;
  QMenu* examplesMenu_ = nullptr;
  QToolBar* toolBar_ = nullptr;
  QLabel* message_ = nullptr;
  QLabel* readout_ = nullptr;
  QLabel* indicators_[3] = {nullptr, nullptr, nullptr};
  QTimer* indicatorTimer_ = nullptr;
  QPointer<HelpWindow> helpWindow_;
};

}  // namespace quorlan
