// The main window: menu bar, toolbar and status bar around the one flow-net view.
// The frame wires commands to the objects that carry them out (the document's
// command objects, the view's output and interaction, the frame itself; the
// application connects its own). Its caption marks a modified document, and
// closing it asks to save one. The menus and toolbar are FrameMenus, the status
// bar FrameStatusBar.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <string>
#include <vector>

#include "app/app_seams.h"
#include "app/frame_menus.h"
#include "app/frame_status_bar.h"

class QAction;
class QMenu;
class QToolBar;

namespace quorlan {

class ElementTools;

class CQuorlanDoc;
class CQuorlanView;
class HelpWindow;
class PictureCache;

class CMainFrame : public QMainWindow {
  Q_OBJECT

 public:
  CMainFrame(CQuorlanDoc& doc, PictureCache& picture, AppServices& services, QWidget* parent = nullptr);
  ~CMainFrame() override;

  CQuorlanView& view() const { return *view_; }
  // The action of a command identifier (nullptr when there is none).
  QAction* action(int id) const { return menus_->action(id); }
  QToolBar* toolBar() const { return menus_->toolBar(); }
  QMenu* recentFileMenu() const { return menus_->fileMenu(); }
  QMenu* examplesMenu() const { return menus_->examplesMenu(); }
  FrameMenus& menus() const { return *menus_; }
  ElementTools& elementTools() const { return *elementTools_; }
  FrameStatusBar& status() const { return *status_; }

  void setRecentFiles(const std::vector<std::string>& paths) { menus_->setRecentFiles(paths); }
  void setExamples(const QStringList& summaries) { menus_->setExamples(summaries); }

  // The message pane, the readout pane and the lock indicators as shown.
  QString messageText() const { return status_->messageText(); }
  QString readoutText() const { return status_->readoutText(); }
  QString indicatorText(int index) const { return status_->indicatorText(index); }  // 0 CAP, 1 NUM, 2 SCRL
  void updateIndicators() { status_->updateIndicators(); }
  void showPrompt(const QString& tip) { status_->showPrompt(tip); }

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
  void connectCommands();
  // Edit Wells, Capture zones and Flow budget as the problem kind allows them.
  void updateEditWells();

  CQuorlanDoc& doc_;
  PictureCache& picture_;
  AppServices& services_;
  CQuorlanView* view_ = nullptr;
  FrameMenus* menus_ = nullptr;
  ElementTools* elementTools_ = nullptr;
  FrameStatusBar* status_ = nullptr;
  QPointer<HelpWindow> helpWindow_;
};

}  // namespace quorlan
