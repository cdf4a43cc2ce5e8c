// The main window's commands as the user finds them: one action per entry of the
// command table (text, shortcuts, prompt), the menus, the toolbar, the recent
// documents of the File menu and File > Examples. What the commands do is wired
// by the frame and the application, not here.
#pragma once

#include <QObject>
#include <QStringList>
#include <map>
#include <string>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;
class QUndoStack;

namespace quorlan {

inline constexpr size_t kRecentFileCount = 4;
inline constexpr size_t kRecentFileMenuChars = 30;

class FrameMenus : public QObject {
  Q_OBJECT

 public:
  // Undo and Redo come from `history`.
  FrameMenus(QMainWindow& frame, QUndoStack& history);

  // The action of a command identifier (nullptr when there is none).
  QAction* action(int id) const;
  QToolBar* toolBar() const { return toolBar_; }
  QMenu* fileMenu() const { return fileMenu_; }
  QMenu* examplesMenu() const { return examplesMenu_; }

  // The four recent-file items, or the disabled "Recent File" when the list is empty.
  void setRecentFiles(const std::vector<std::string>& paths);
  // The items of File > Examples, one per summary, or a disabled note when there are none.
  void setExamples(const QStringList& summaries);

 signals:
  void recentFileChosen(int index);
  void exampleChosen(int index);

 private:
  void createActions(QUndoStack& history);
  void createMenus();
  void createToolBar();
  // The action of a command, made here unless `action` is given.
  QAction* addCommand(int id, QAction* action = nullptr);

  QMainWindow& frame_;
  std::map<int, QAction*> actions_;
  std::vector<QAction*> recentActions_;
  QMenu* fileMenu_ = nullptr;
  QMenu* examplesMenu_ = nullptr;
  QToolBar* toolBar_ = nullptr;
};

}  // namespace quorlan
