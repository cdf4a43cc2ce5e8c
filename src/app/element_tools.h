// The element tools in the main window: the Elements toolbar and the same entries
// under View > Elements (one checkable action per tool, at most one checked;
// checking the checked one again puts the tools away), the Elements window beside
// the view, File > Import elements and Export elements (app/element_files.h), and
// their showing for the plan problem only. Choosing a tool ends Edit
// wells mode and Edit wells puts the tools away, so one of them has the mouse.
#pragma once

#include <QObject>
#include <map>
#include <optional>

#include "forms/element_editing.h"

class QAction;
class QActionGroup;
class QMainWindow;
class QMenu;
class QToolBar;

namespace quorlan {

class CQuorlanDoc;
class ElementEditor;
class ElementFiles;
class ElementsWindow;
class FrameMenus;
struct AppServices;

class ElementTools : public QObject {
  Q_OBJECT

 public:
  ElementTools(QMainWindow& frame, FrameMenus& menus, CQuorlanDoc& doc, ElementEditor& editor,
               AppServices& services);

  QToolBar* toolBar() const { return toolBar_; }
  ElementsWindow* window() const { return window_; }
  QAction* action(ElementTool tool) const;
  // The problem changed kind: the tools show for the plan only.
  void update();

 private:
  void toolChosen(QAction* action);

  QMainWindow& frame_;
  FrameMenus& menus_;
  CQuorlanDoc& doc_;
  ElementEditor& editor_;
  QToolBar* toolBar_ = nullptr;
  QActionGroup* group_ = nullptr;
  std::map<ElementTool, QAction*> actions_;
  ElementsWindow* window_ = nullptr;
  ElementFiles* files_ = nullptr;
  std::optional<bool> shownFor_;  // the toolbar was last shown (or hidden) for a plan
};

// The command of each tool.
int elementToolCommand(ElementTool tool);

}  // namespace quorlan
