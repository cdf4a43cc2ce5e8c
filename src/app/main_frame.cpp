#include "app/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>
#include <QWhatsThis>
#include <QWindow>

#include "app/about_dialog.h"
#include "app/command_ids.h"
#include "app/command_table.h"
#include "app/help_window.h"
#include "app/quorlan_doc.h"
#include "app/quorlan_view.h"
#include "app/recent_file_list.h"
#include "app/toolbar_icons.h"
#include "forms_qt/command_guard.h"
#include "forms_qt/dialog_help.h"
#include "model/problem_kind.h"

namespace quorlan {

using namespace command;

CMainFrame::CMainFrame(CQuorlanDoc& doc, PictureCache& picture, AppServices& services, QWidget* parent)
    : QMainWindow(parent), doc_(doc), picture_(picture), services_(services) {
  setObjectName(QStringLiteral("CMainFrame"));
  setWindowIcon(applicationIcon());
  createView();
  createActions();
  createMenus();
  createToolBar();
  createStatusBar();
  connectCommands();
  updateCaption();
  updateEditWells();
  setAcceptDrops(true);
  qApp->installEventFilter(this);
  setGuideOpener([](QWidget* dialog, const QString& section) { HelpWindow::openFrom(dialog, section); });
}

CMainFrame::~CMainFrame() {
  qApp->removeEventFilter(this);
}

void CMainFrame::createView() {
  view_ = new CQuorlanView(doc_, picture_, services_, this);
  setCentralWidget(view_);
  doc_.setDialogParent(this);
  resize(800, 640);
}

QAction* CMainFrame::addCommand(int id, QAction* action) {
  const CommandSpec* entry = findCommand(id);
  if (action == nullptr) action = new QAction(QString::fromStdString(entry->text), this);
  action->setData(id);
  action->setObjectName(QStringLiteral("command%1").arg(id));
  QList<QKeySequence> keys;
  for (const std::string& key : entry->shortcuts) keys << QKeySequence(QString::fromStdString(key));
  action->setShortcuts(keys);
  action->setShortcutContext(Qt::WindowShortcut);
  const QString status = QString::fromStdString(promptStatusLine(entry->prompt));
  const QString tooltip = QString::fromStdString(promptTooltip(entry->prompt));
  action->setStatusTip(status);
  action->setToolTip(tooltip.isEmpty() ? QString(action->text()).remove('&') : tooltip);
  if (!status.isEmpty()) action->setWhatsThis(status);
  actions_[id] = action;
  addAction(action);  // the shortcuts work while the menu bar or toolbar is hidden
  return action;
}

// Undo and Redo as the document's stack makes them: enabled while there is a
// step to take, and named after it ("&Undo Move Well 2"; "&Undo" without one).
QAction* CMainFrame::historyAction(bool undo) {
  QUndoStack& stack = doc_.undoStack();
  return undo ? stack.createUndoAction(this, QStringLiteral("&Undo"))
              : stack.createRedoAction(this, QStringLiteral("&Redo"));
}

void CMainFrame::createActions() {
  for (const CommandSpec& entry : commandTable()) {
    QAction* made = nullptr;
    if (entry.id == kEditUndo || entry.id == kEditRedo) made = historyAction(entry.id == kEditUndo);
    addCommand(entry.id, made);
  }

  // Commands without a handler stay disabled, on the menu, the toolbar and their keys.
  for (int id : {kEditCut, kEditCopy, kEditPaste, kNextPane, kPrevPane}) {
    actions_[id]->setEnabled(false);
  }
  actions_[kFileMruFirst]->setEnabled(false);

  for (int id : {kViewToolbar, kViewStatusBar}) {
    actions_[id]->setCheckable(true);
    actions_[id]->setChecked(true);
  }
  actions_[kEditWells]->setCheckable(true);
  actions_[kShowAnalysis]->setCheckable(true);
  actions_[kShowAnalysis]->setChecked(doc_.analysis().showing());

  // The recent documents take 57616 to 57619; the first shares its number with the
  // "Recent File" placeholder, which stands in while the list is empty.
  for (size_t i = 0; i < kRecentFileCount; ++i) {
    auto* recent = new QAction(this);
    recent->setData(kFileMruFirst + static_cast<int>(i));
    recent->setObjectName(QStringLiteral("recentFile%1").arg(i + 1));
    recent->setStatusTip(QStringLiteral("Open this document"));
    recent->setVisible(false);
    connect(recent, &QAction::triggered, this, [this, i] { emit recentFileChosen(static_cast<int>(i)); });
    recentActions_.push_back(recent);
  }
}

void CMainFrame::createMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  fileMenu_ = file;
  file->addAction(actions_[kFileNew]);
  file->addAction(actions_[kFileOpen]);
  file->addAction(actions_[kFileSave]);
  file->addAction(actions_[kFileSaveAs]);
  QMenu* exportMenu = file->addMenu(QStringLiteral("Export graphic"));
  for (int id : {kExportBmp, kExportMetafile, kExportSvg, kExportPdf, kExportPng}) {
    exportMenu->addAction(actions_[id]);
  }
  file->addSeparator();
  file->addAction(actions_[kFilePrint]);
  file->addAction(actions_[kFilePrintPreview]);
  file->addAction(actions_[kFilePrintSetup]);
  file->addSeparator();
  file->addAction(actions_[kFileMruFirst]);
  for (QAction* recent : recentActions_) file->addAction(recent);
  file->addSeparator();
  examplesMenu_ = file->addMenu(QStringLiteral("Exa&mples"));
  setExamples({});
  file->addAction(actions_[kAppExit]);

  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  edit->addAction(actions_[kEditUndo]);
  edit->addAction(actions_[kEditRedo]);
  edit->addSeparator();
  edit->addAction(actions_[kEditCut]);
  QMenu* copyAs = edit->addMenu(QStringLiteral("Copy As"));
  copyAs->addAction(actions_[kCopyBmp]);
  copyAs->addAction(actions_[kCopyMetafile]);
  edit->addAction(actions_[kEditPaste]);

  QMenu* viewMenu = menuBar()->addMenu(QStringLiteral("&View"));
  viewMenu->addAction(actions_[kViewToolbar]);
  viewMenu->addAction(actions_[kViewStatusBar]);
  viewMenu->addSeparator();
  viewMenu->addAction(actions_[kScale]);
  viewMenu->addAction(actions_[kDisplay]);
  viewMenu->addAction(actions_[kContours]);
  viewMenu->addAction(actions_[kAnnotations]);
  viewMenu->addAction(actions_[kShowAnalysis]);
  viewMenu->addSeparator();
  for (int id : {kZoomToFit, kZoomIn, kZoomOut, kFillFrame}) viewMenu->addAction(actions_[id]);
  viewMenu->addSeparator();
  viewMenu->addAction(actions_[kEditWells]);

  QMenu* quorlanMenu = menuBar()->addMenu(QStringLiteral("Quorlan"));
  for (int id : {kOptions, kInput, kCalculate, kReport}) quorlanMenu->addAction(actions_[id]);
  // The analysis after the items of old, so that those keep their places.
  quorlanMenu->addSeparator();
  for (int id : {kPathlines, kCaptureZones, kFlowBudget}) quorlanMenu->addAction(actions_[id]);

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  help->addAction(actions_[kHelpFinder]);
  help->addSeparator();
  help->addAction(actions_[kAppAbout]);

  for (QMenu* menu : menuBar()->findChildren<QMenu*>()) menu->setToolTipsVisible(false);
}

void CMainFrame::createToolBar() {
  toolBar_ = new QToolBar(QStringLiteral("Toolbar"), this);
  toolBar_->setObjectName(QStringLiteral("toolbar"));
  toolBar_->setIconSize(QSize(16, 15));
  toolBar_->setMovable(true);
  toolBar_->setFloatable(true);
  toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
  const int buttons[] = {kFileNew,   kFileOpen, kFileSave,    0, kEditCut,  kEditCopy, kEditPaste, 0,
                         kFilePrint, kAppAbout, kContextHelp, 0, kEditWells};
  for (int id : buttons) {
    if (id == 0) {
      toolBar_->addSeparator();
      continue;
    }
    QAction* button = actions_[id];
    button->setIcon(toolbarIcon(id, style()));
    toolBar_->addAction(button);
  }
  addToolBar(Qt::TopToolBarArea, toolBar_);
  setDockOptions(dockOptions() | QMainWindow::AllowTabbedDocks);
}

void CMainFrame::createStatusBar() {
  QStatusBar* bar = statusBar();
  message_ = new QLabel(idleText(), bar);
  message_->setObjectName(QStringLiteral("messagePane"));
  bar->addWidget(message_, 1);
  readout_ = new QLabel(bar);
  readout_->setObjectName(QStringLiteral("readoutPane"));
  bar->addPermanentWidget(readout_);
  const char* const names[] = {"CAP", "NUM", "SCRL"};
  for (int i = 0; i < 3; ++i) {
    indicators_[i] = new QLabel(bar);
    indicators_[i]->setObjectName(QString::fromLatin1(names[i]));
    indicators_[i]->setMinimumWidth(indicators_[i]->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) +
                                    8);
    indicators_[i]->setAlignment(Qt::AlignCenter);
    indicators_[i]->setFrameShape(QFrame::StyledPanel);
    bar->addPermanentWidget(indicators_[i]);
  }
  connect(view_, &CQuorlanView::readoutChanged, readout_, &QLabel::setText);
  connect(view_, &CQuorlanView::statusMessage, message_, &QLabel::setText);

  indicatorTimer_ = new QTimer(this);
  connect(indicatorTimer_, &QTimer::timeout, this, &CMainFrame::updateIndicators);
  indicatorTimer_->start(250);
  updateIndicators();
}

void CMainFrame::connectCommands() {
  // Document.
  connect(actions_[kFileSave], &QAction::triggered, &doc_, &CQuorlanDoc::OnFileSave);
  connect(actions_[kFileSaveAs], &QAction::triggered, &doc_, &CQuorlanDoc::OnFileSaveAs);
  connect(actions_[kOptions], &QAction::triggered, &doc_, &CQuorlanDoc::OnOptions);
  connect(actions_[kInput], &QAction::triggered, &doc_, &CQuorlanDoc::OnInput);
  connect(actions_[kCalculate], &QAction::triggered, &doc_, &CQuorlanDoc::OnCalculate);
  connect(actions_[kReport], &QAction::triggered, &doc_, &CQuorlanDoc::OnReport);
  connect(actions_[kScale], &QAction::triggered, &doc_, &CQuorlanDoc::OnScale);
  connect(actions_[kDisplay], &QAction::triggered, &doc_, &CQuorlanDoc::OnDisplay);
  connect(actions_[kContours], &QAction::triggered, &doc_, &CQuorlanDoc::OnContours);
  connect(actions_[kAnnotations], &QAction::triggered, &doc_, &CQuorlanDoc::OnAnnotations);
  connect(actions_[kFillFrame], &QAction::triggered, &doc_, &CQuorlanDoc::OnFillFrame);
  connect(actions_[kPathlines], &QAction::triggered, &doc_, &CQuorlanDoc::OnPathlines);
  connect(actions_[kCaptureZones], &QAction::triggered, &doc_, &CQuorlanDoc::OnCaptureZones);
  connect(actions_[kFlowBudget], &QAction::triggered, &doc_, &CQuorlanDoc::OnFlowBudget);
  connect(actions_[kShowAnalysis], &QAction::toggled, &doc_,
          [this](bool on) { guardCommand(services_.dialogs, this, [&] { doc_.setShowingAnalysis(on); }); });
  connect(&doc_, &CQuorlanDoc::titleChanged, this, &CMainFrame::updateCaption);
  connect(&doc_.undoStack(), &QUndoStack::cleanChanged, this,
          [this] { setWindowModified(doc_.isModified()); });
  connect(&doc_, &CQuorlanDoc::changed, this, &CMainFrame::updateEditWells);

  // View.
  connect(actions_[kFilePrint], &QAction::triggered, view_, &CQuorlanView::OnFilePrint);
  connect(actions_[kFilePrintPreview], &QAction::triggered, view_, &CQuorlanView::OnFilePrintPreview);
  connect(actions_[kExportBmp], &QAction::triggered, view_, &CQuorlanView::OnFileExportBmp);
  connect(actions_[kExportMetafile], &QAction::triggered, view_, &CQuorlanView::OnFileExportMetafile);
  connect(actions_[kExportSvg], &QAction::triggered, view_, &CQuorlanView::OnFileExportSvg);
  connect(actions_[kExportPdf], &QAction::triggered, view_, &CQuorlanView::OnFileExportPdf);
  connect(actions_[kExportPng], &QAction::triggered, view_, &CQuorlanView::OnFileExportPng);
  connect(actions_[kCopyBmp], &QAction::triggered, view_, &CQuorlanView::OnEditCopyBmp);
  connect(actions_[kCopyMetafile], &QAction::triggered, view_, &CQuorlanView::OnEditCopyMetafile);
  connect(actions_[kEditWells], &QAction::toggled, view_,
          [this](bool on) { guardCommand(services_.dialogs, this, [&] { view_->setEditingWells(on); }); });
  connect(actions_[kZoomToFit], &QAction::triggered, view_, &CQuorlanView::OnViewZoomToFit);
  connect(actions_[kZoomIn], &QAction::triggered, view_, &CQuorlanView::OnViewZoomIn);
  connect(actions_[kZoomOut], &QAction::triggered, view_, &CQuorlanView::OnViewZoomOut);

  // Frame.
  connect(actions_[kViewToolbar], &QAction::toggled, toolBar_, &QWidget::setVisible);
  connect(toolBar_, &QToolBar::visibilityChanged, actions_[kViewToolbar], [this](bool visible) {
    if (!isHidden()) actions_[kViewToolbar]->setChecked(visible);
  });
  connect(actions_[kViewStatusBar], &QAction::toggled, statusBar(), &QWidget::setVisible);
  connect(actions_[kHelpFinder], &QAction::triggered, this, &CMainFrame::OnHelpFinder);
  connect(actions_[kHelp], &QAction::triggered, this, &CMainFrame::OnHelpFinder);
  connect(actions_[kContextHelp], &QAction::triggered, this, &CMainFrame::OnContextHelp);
}

QAction* CMainFrame::action(int id) const {
  auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

void CMainFrame::setRecentFiles(const std::vector<std::string>& paths) {
  const std::string currentDir = QDir::currentPath().toStdString();
  actions_[kFileMruFirst]->setVisible(paths.empty());
  for (size_t i = 0; i < recentActions_.size(); ++i) {
    QAction* recent = recentActions_[i];
    if (i < paths.size()) {
      QString shown = QString::fromStdString(abbreviatePath(paths[i], kRecentFileMenuChars, currentDir));
      shown.replace('&', QStringLiteral("&&"));
      recent->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
      recent->setVisible(true);
    } else {
      recent->setText(QString());
      recent->setVisible(false);
    }
  }
}

void CMainFrame::setExamples(const QStringList& summaries) {
  examplesMenu_->clear();
  if (summaries.isEmpty()) {
    examplesMenu_->addAction(QStringLiteral("No examples installed"))->setEnabled(false);
    return;
  }
  for (int i = 0; i < summaries.size(); ++i) {
    QAction* item = examplesMenu_->addAction(QString(summaries[i]).replace('&', QStringLiteral("&&")));
    item->setObjectName(QStringLiteral("example%1").arg(i + 1));
    connect(item, &QAction::triggered, this, [this, i] { emit exampleChosen(i); });
  }
}

void CMainFrame::updateCaption() {
  setWindowTitle(doc_.title() + QStringLiteral("[*] - QUORLAN"));
  setWindowModified(doc_.isModified());
}

void CMainFrame::updateEditWells() {
  // Wells are edited in the plan of the wells problem only.
  const bool plan = doc_.state().problem.problemType == 3;
  QAction* editWells = actions_[kEditWells];
  if (!plan) editWells->setChecked(false);
  editWells->setEnabled(plan);
  // Capture zones are the wells'; the budget is a section's.
  const ProblemKindInfo* kind = problemKindInfo(doc_.state().problem.problemType);
  actions_[kCaptureZones]->setEnabled(kind != nullptr && kind->plan);
  actions_[kFlowBudget]->setEnabled(kind != nullptr && !kind->plan);
}

QString CMainFrame::idleText() const {
  return QString::fromLatin1(QWhatsThis::inWhatsThisMode() ? kContextHelpPrompt : kIdlePrompt);
}

void CMainFrame::showPrompt(const QString& tip) {
  if (!tip.isEmpty()) {
    message_->setText(tip);
    return;
  }
  // The program's own commands have no prompt: over them the pane stays empty.
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (menu && menu->activeAction() && !menu->activeAction()->isSeparator()) {
    message_->setText(QString());
    return;
  }
  message_->setText(idleText());
}

QString CMainFrame::messageText() const {
  return message_->text();
}
QString CMainFrame::readoutText() const {
  return readout_->text();
}
QString CMainFrame::indicatorText(int index) const {
  return indicators_[index]->text();
}

void CMainFrame::updateIndicators() {
  const std::optional<LockState> state = services_.keyboard.read();
  indicators_[0]->setText(state && state->capsLock ? QStringLiteral("CAP") : QString());
  indicators_[1]->setText(state && state->numLock ? QStringLiteral("NUM") : QString());
  indicators_[2]->setText(state && state->scrollLock ? QStringLiteral("SCRL") : QString());
}

void CMainFrame::OnHelpFinder() {
  guardCommand(services_.dialogs, this, [this] {
    if (!helpWindow_) helpWindow_ = new HelpWindow(this);
    helpWindow_->show();
    helpWindow_->raise();
    helpWindow_->activateWindow();
  });
}

void CMainFrame::OnContextHelp() {
  guardCommand(services_.dialogs, this, [this] {
    QWhatsThis::enterWhatsThisMode();
    message_->setText(idleText());
  });
}

bool CMainFrame::event(QEvent* event) {
  if (event->type() == QEvent::StatusTip) {
    showPrompt(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  return QMainWindow::event(event);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::EnterWhatsThisMode || event->type() == QEvent::LeaveWhatsThisMode) {
    // The mode changes after the event is sent; show the text once it has.
    QTimer::singleShot(0, this, [this] { message_->setText(idleText()); });
  } else if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    if (watched == windowHandle()) QTimer::singleShot(0, this, &CMainFrame::updateIndicators);
  }
  return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  bool mayClose = false;
  guardCommand(services_.dialogs, this, [&] { mayClose = doc_.SaveModified(); });
  if (!mayClose) {
    event->ignore();
    return;
  }
  if (helpWindow_) helpWindow_->close();
  emit closing();
  QMainWindow::closeEvent(event);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  const QMimeData* data = event->mimeData();
  if (data && data->hasUrls() && !data->urls().isEmpty() && data->urls().constFirst().isLocalFile()) {
    event->acceptProposedAction();
  }
}

void CMainFrame::dropEvent(QDropEvent* event) {
  const QMimeData* data = event->mimeData();
  if (!data || !data->hasUrls()) return;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    event->acceptProposedAction();
    // Open once the drag has finished, not inside the drop handler.
    const QString path = url.toLocalFile();
    QTimer::singleShot(0, this, [this, path] { emit fileDropped(path); });
    return;
  }
}

}  // namespace quorlan
