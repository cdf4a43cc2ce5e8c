/*
 * Makes one QAction for each entry of the command table and places those same actions in the menus
 * and on the toolbar, so that enabling, checking or hiding one shows in every place. Other classes
 * fetch them by command number through action(). The recent documents and the examples are filled
 * in later by setRecentFiles and setExamples, and a choice among them leaves as a signal with an
 * index counted from 0.
 */
#include "app/frame_menus.h"

#include <QAction>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QUndoStack>

#include "app/command_ids.h"
#include "app/command_table.h"
#include "app/recent_file_list.h"
#include "app/toolbar_icons.h"

namespace quorlan {

using namespace command;

FrameMenus::FrameMenus(QMainWindow& frame, QUndoStack& history) : QObject(&frame), frame_(frame) {
  // This must come first: the menus and the toolbar take their actions from actions_ by number,
  // and a number missing there would yield a null action.
  createActions(history);
  createMenus();
  createToolBar();
}

// Null for a number not in the command table. The recent documents are kept apart in
// recentActions_, so kFileMruFirst gives the placeholder and not the first document.
QAction* FrameMenus::action(int id) const {
  auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

// Gives an action its text, keys and help from the table entry and registers it. The id must have
// an entry, since entry is used directly. Without an action passed in, a new one is made; Undo and
// Redo arrive ready-made and keep their own text.
QAction* FrameMenus::addCommand(int id, QAction* action) {
  const CommandSpec* entry = findCommand(id);
  if (action == nullptr) action = new QAction(QString::fromStdString(entry->text), &frame_);
  action->setData(id);
  action->setObjectName(QStringLiteral("command%1").arg(id));
  QList<QKeySequence> keys;
  for (const std::string& key : entry->shortcuts) keys << QKeySequence(QString::fromStdString(key));
  action->setShortcuts(keys);
  action->setShortcutContext(Qt::WindowShortcut);
  const QString status = QString::fromStdString(promptStatusLine(entry->prompt));
  const QString tooltip = QString::fromStdString(promptTooltip(entry->prompt));
  action->setStatusTip(status);
  // Without a tooltip in the prompt the menu text serves, freed of its mnemonic mark: "&Save"
  // becomes "Save".
  action->setToolTip(tooltip.isEmpty() ? QString(action->text()).remove('&') : tooltip);
  if (!status.isEmpty()) action->setWhatsThis(status);
  actions_[id] = action;
  frame_.addAction(action);  // the shortcuts work while the menu bar or toolbar is hidden
  return action;
}

void FrameMenus::createActions(QUndoStack& history) {
  for (const CommandSpec& entry : commandTable()) {
    // Stays null for all commands but Undo and Redo, which tells addCommand to make the action.
    QAction* made = nullptr;
    // Undo and Redo as the document's stack makes them: enabled while there is a
    // step to take, and named after it ("&Undo Move Well 2"; "&Undo" without one).
    if (entry.id == kEditUndo) made = history.createUndoAction(&frame_, QStringLiteral("&Undo"));
    if (entry.id == kEditRedo) made = history.createRedoAction(&frame_, QStringLiteral("&Redo"));
    addCommand(entry.id, made);
  }

  // Commands without a handler stay disabled, on the menu, the toolbar and their keys.
  for (int id : {kEditCut, kEditCopy, kEditPaste, kNextPane, kPrevPane}) {
    actions_[id]->setEnabled(false);
  }
  // The placeholder is only a line of text in the menu, so it can never be chosen.
  actions_[kFileMruFirst]->setEnabled(false);

  for (int id : {kViewToolbar, kViewStatusBar}) {
    actions_[id]->setCheckable(true);
    // Checked before any caller can connect to toggled, so this sets the starting state without
    // switching a bar.
    actions_[id]->setChecked(true);
  }
  actions_[kEditWells]->setCheckable(true);
  actions_[kShowAnalysis]->setCheckable(true);
  actions_[kTrueProportions]->setCheckable(true);

  // The recent documents take 57616 to 57619; the first shares its number with the
  // "Recent File" placeholder, which stands in while the list is empty.
  for (size_t i = 0; i < kRecentFileCount; ++i) {
    auto* recent = new QAction(&frame_);
    recent->setData(kFileMruFirst + static_cast<int>(i));
    recent->setObjectName(QStringLiteral("recentFile%1").arg(i + 1));
    recent->setStatusTip(QStringLiteral("Open this document"));
    // Hidden until setRecentFiles gives it a text.
    recent->setVisible(false);
    // The signal carries i, so the first document is 0, although its object name and its menu
    // number count from 1.
    connect(recent, &QAction::triggered, this, [this, i] { emit recentFileChosen(static_cast<int>(i)); });
    recentActions_.push_back(recent);
  }
}

void FrameMenus::createMenus() {
  QMenu* file = frame_.menuBar()->addMenu(QStringLiteral("&File"));
  fileMenu_ = file;
  file->addAction(actions_[kFileNew]);
  file->addAction(actions_[kFileOpen]);
  file->addAction(actions_[kFileSave]);
  file->addAction(actions_[kFileSaveAs]);
  QMenu* exportMenu = file->addMenu(QStringLiteral("Export graphic"));
  for (int id : {kExportBmp, kExportMetafile, kExportSvg, kExportPdf, kExportPng}) {
    exportMenu->addAction(actions_[id]);
  }
  // The plan's elements as GeoJSON; shown for the plan only (ElementTools).
  file->addAction(actions_[kImportElements]);
  file->addAction(actions_[kExportElements]);
  file->addSeparator();
  file->addAction(actions_[kFilePrint]);
  file->addAction(actions_[kFilePrintPreview]);
  file->addAction(actions_[kFilePrintSetup]);
  file->addSeparator();
  file->addAction(actions_[kFileMruFirst]);
  // All the recent entries get their place now, right after the placeholder. Later only their text
  // and visibility change, so the menu never has to be rebuilt.
  for (QAction* recent : recentActions_) file->addAction(recent);
  file->addSeparator();
  examplesMenu_ = file->addMenu(QStringLiteral("Exa&mples"));
  // Puts in the disabled "No examples installed" entry until a list arrives; examplesMenu_ must
  // exist by now.
  setExamples({});
  file->addAction(actions_[kAppExit]);

  QMenu* edit = frame_.menuBar()->addMenu(QStringLiteral("&Edit"));
  edit->addAction(actions_[kEditUndo]);
  edit->addAction(actions_[kEditRedo]);
  edit->addSeparator();
  edit->addAction(actions_[kEditCut]);
  QMenu* copyAs = edit->addMenu(QStringLiteral("Copy As"));
  copyAs->addAction(actions_[kCopyBmp]);
  copyAs->addAction(actions_[kCopyMetafile]);
  edit->addAction(actions_[kEditPaste]);

  // ElementTools looks for this menu by its exact text to add the Elements submenu, so the two
  // must be changed together.
  QMenu* viewMenu = frame_.menuBar()->addMenu(QStringLiteral("&View"));
  viewMenu->addAction(actions_[kViewToolbar]);
  viewMenu->addAction(actions_[kViewStatusBar]);
  viewMenu->addSeparator();
  viewMenu->addAction(actions_[kScale]);
  viewMenu->addAction(actions_[kDisplay]);
  viewMenu->addAction(actions_[kContours]);
  viewMenu->addAction(actions_[kAnnotations]);
  viewMenu->addAction(actions_[kShowAnalysis]);
  viewMenu->addSeparator();
  for (int id : {kZoomToFit, kZoomIn, kZoomOut, kFillFrame, kTrueProportions}) viewMenu->addAction(actions_[id]);
  viewMenu->addSeparator();
  viewMenu->addAction(actions_[kEditWells]);

  QMenu* quorlanMenu = frame_.menuBar()->addMenu(QStringLiteral("Quorlan"));
  for (int id : {kOptions, kInput, kCalculate, kReport}) quorlanMenu->addAction(actions_[id]);
  // The analysis after the items of old, so that those keep their places.
  quorlanMenu->addSeparator();
  for (int id : {kPathlines, kCaptureZones, kFlowBudget, kAges, kUncertainty}) quorlanMenu->addAction(actions_[id]);

  QMenu* help = frame_.menuBar()->addMenu(QStringLiteral("&Help"));
  help->addAction(actions_[kHelpFinder]);
  help->addSeparator();
  help->addAction(actions_[kAppAbout]);

  // The search goes down through the children and so reaches the submenus too. It comes last to
  // cover all menus made above; a menu added afterwards is not touched.
  for (QMenu* menu : frame_.menuBar()->findChildren<QMenu*>()) menu->setToolTipsVisible(false);
}

void FrameMenus::createToolBar() {
  toolBar_ = new QToolBar(QStringLiteral("Toolbar"), &frame_);
  toolBar_->setObjectName(QStringLiteral("toolbar"));
  toolBar_->setIconSize(QSize(16, 15));
  toolBar_->setMovable(true);
  toolBar_->setFloatable(true);
  toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
  // A 0 stands for a separator, so no command on the toolbar may have that number.
  const int buttons[] = {kFileNew,   kFileOpen, kFileSave,    0, kEditCut,  kEditCopy, kEditPaste, 0,
                         kFilePrint, kAppAbout, kContextHelp, 0, kEditWells};
  for (int id : buttons) {
    if (id == 0) {
      toolBar_->addSeparator();
      continue;
    }
    QAction* button = actions_[id];
    // The icon is set on the shared action, so the command's menu entry can show it as well.
    button->setIcon(toolbarIcon(id, frame_.style()));
    toolBar_->addAction(button);
  }
  frame_.addToolBar(Qt::TopToolBarArea, toolBar_);
  // The option is added to those already set, which stay as they are.
  frame_.setDockOptions(frame_.dockOptions() | QMainWindow::AllowTabbedDocks);
}

void FrameMenus::setRecentFiles(const std::vector<std::string>& paths) {
  const std::string currentDir = QDir::currentPath().toStdString();
  // Either the placeholder or the documents are seen, not both: with two paths the first two
  // entries show and the rest are emptied and hidden. Paths beyond the number of entries are left
  // out.
  actions_[kFileMruFirst]->setVisible(paths.empty());
  for (size_t i = 0; i < recentActions_.size(); ++i) {
    QAction* recent = recentActions_[i];
    if (i < paths.size()) {
      QString shown = QString::fromStdString(abbreviatePath(paths[i], kRecentFileMenuChars, currentDir));
      // A single ampersand would be taken as a mnemonic: "R&D" has to be passed as "R&&D" to be
      // shown as written.
      shown.replace('&', QStringLiteral("&&"));
      // The number goes in first and the path last, so a "%1" within a file name is not replaced.
      // The ampersand makes the number the entry's key.
      recent->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
      recent->setVisible(true);
    } else {
      recent->setText(QString());
      recent->setVisible(false);
    }
  }
}

void FrameMenus::setExamples(const QStringList& summaries) {
  // Deletes the entries the menu owns, and their connections with them, so the function can be
  // called again with another list.
  examplesMenu_->clear();
  if (summaries.isEmpty()) {
    examplesMenu_->addAction(QStringLiteral("No examples installed"))->setEnabled(false);
    return;
  }
  for (int i = 0; i < summaries.size(); ++i) {
    // Replaced in a copy, since replace changes the string itself and summaries is const.
    QAction* item = examplesMenu_->addAction(QString(summaries[i]).replace('&', QStringLiteral("&&")));
    item->setObjectName(QStringLiteral("example%1").arg(i + 1));
    // i is the place in the list passed here, so whoever receives the signal must look it up in
    // that same list.
    connect(item, &QAction::triggered, this, [this, i] { emit exampleChosen(i); });
  }
}

}  // namespace quorlan
