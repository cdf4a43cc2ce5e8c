/*
 * Builds the main window and joins its actions to the objects that carry them out. The constructor
 * makes the view, menus, status bar and element tools in that order, connects them, and then
 * brings the caption and the enabled actions in line with the document. From then on document
 * signals refresh the caption and the actions, view signals fill the status bar, and an
 * application-wide event filter follows the lock keys and What's This mode. Choices of recent
 * files and examples, and dropped files, are passed on as signals.
 */
#include "app/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>
#include <QWhatsThis>
#include <QWindow>

#include "analysis/request_scope.h"
#include "app/about_dialog.h"
#include "app/command_ids.h"
#include "app/element_tools.h"
#include "app/help_window.h"
#include "app/picture_target.h"
#include "app/quorlan_doc.h"
#include "app/quorlan_view.h"
#include "forms_qt/command_guard.h"
#include "forms_qt/dialog_help.h"
#include "kinds/wells/solvers/plan_model.h"
#include "model/problem_kind.h"

namespace quorlan {

using namespace command;

CMainFrame::CMainFrame(CQuorlanDoc& doc, PictureCache& picture, AppServices& services, QWidget* parent)
    : QMainWindow(parent), doc_(doc), picture_(picture), services_(services) {
  setObjectName(QStringLiteral("CMainFrame"));
  setWindowIcon(applicationIcon());
  // The element tools need the view's editor and the menus, and action() goes through menus_, so
  // both are made before anything uses them.
  createView();
  menus_ = new FrameMenus(*this, doc_.undoStack());
  // Set before connectCommands, so ticking the action here doesn't call setShowingAnalysis on the
  // document.
  action(kShowAnalysis)->setChecked(doc_.analysis().showing());
  status_ = new FrameStatusBar(*this, services_.keyboard);
  elementTools_ = new ElementTools(*this, *menus_, doc_, view_->interaction().elementEditor(), services_);
  connectCommands();
  updateCaption();
  updateEditWells();
  setAcceptDrops(true);
  // Key events are sent to the native window object before any widget, so the filter watches the
  // whole application rather than this frame.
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

void CMainFrame::connectCommands() {
  const auto on = [this](int id, auto* receiver, auto slot) {
    connect(action(id), &QAction::triggered, receiver, slot);
  };
  connect(view_, &CQuorlanView::readoutChanged, status_, &FrameStatusBar::showReadout);
  connect(view_, &CQuorlanView::statusMessage, status_, &FrameStatusBar::showMessage);
  connect(menus_, &FrameMenus::recentFileChosen, this, &CMainFrame::recentFileChosen);
  connect(menus_, &FrameMenus::exampleChosen, this, &CMainFrame::exampleChosen);

  // Document.
  DocumentFiles* files = &doc_.files();
  on(kFileSave, files, &DocumentFiles::OnFileSave);
  on(kFileSaveAs, files, &DocumentFiles::OnFileSaveAs);
  ProblemCommands* problem = &doc_.problemCommands();
  on(kOptions, problem, &ProblemCommands::OnOptions);
  on(kInput, problem, &ProblemCommands::OnInput);
  on(kCalculate, problem, &ProblemCommands::OnCalculate);
  on(kReport, problem, &ProblemCommands::OnReport);
  on(kScale, problem, &ProblemCommands::OnScale);
  on(kDisplay, problem, &ProblemCommands::OnDisplay);
  on(kContours, problem, &ProblemCommands::OnContours);
  on(kAnnotations, problem, &ProblemCommands::OnAnnotations);
  on(kFillFrame, problem, &ProblemCommands::OnFillFrame);
  AnalysisCommands* analysis = &doc_.analysisCommands();
  on(kPathlines, analysis, &AnalysisCommands::OnPathlines);
  on(kCaptureZones, analysis, &AnalysisCommands::OnCaptureZones);
  on(kFlowBudget, analysis, &AnalysisCommands::OnFlowBudget);
  on(kAges, analysis, &AnalysisCommands::OnAges);
  on(kUncertainty, &doc_.uncertaintyCommands(), &UncertaintyCommands::OnUncertainty);
  // toggled fires for setChecked as well as for the user's click, so the document follows either
  // way.
  connect(action(kShowAnalysis), &QAction::toggled, &doc_,
          [this](bool on) { guardCommand(services_.dialogs, this, [&] { doc_.setShowingAnalysis(on); }); });
  connect(&doc_, &CQuorlanDoc::titleChanged, this, &CMainFrame::updateCaption);
  connect(&doc_.undoStack(), &QUndoStack::cleanChanged, this,
          [this] { setWindowModified(doc_.isModified()); });
  connect(&doc_, &CQuorlanDoc::changed, this, &CMainFrame::updateEditWells);
  connect(&doc_.history(), &UndoHistory::notKept, status_, [this](const QString& text, int64_t bytes) {
    status_->showMessage(notKeptText(text, bytes, doc_.history().memoryCap()));
  });

  // View.
  PictureOutput* output = &view_->output();
  on(kFilePrint, output, &PictureOutput::OnFilePrint);
  on(kFilePrintPreview, output, &PictureOutput::OnFilePrintPreview);
  on(kExportBmp, output, &PictureOutput::OnFileExportBmp);
  on(kExportMetafile, output, &PictureOutput::OnFileExportMetafile);
  on(kExportSvg, output, &PictureOutput::OnFileExportSvg);
  on(kExportPdf, output, &PictureOutput::OnFileExportPdf);
  on(kExportPng, output, &PictureOutput::OnFileExportPng);
  on(kCopyBmp, output, &PictureOutput::OnEditCopyBmp);
  on(kCopyMetafile, output, &PictureOutput::OnEditCopyMetafile);
  connect(action(kTrueProportions), &QAction::toggled, view_, [this](bool on) {
    setTrueProportions(*view_, on);
    view_->update();
  });
  connect(action(kEditWells), &QAction::toggled, view_,
          [this](bool on) { guardCommand(services_.dialogs, this, [&] { view_->setEditingWells(on); }); });
  ViewInteraction* interaction = &view_->interaction();
  on(kZoomToFit, interaction, &ViewInteraction::OnViewZoomToFit);
  on(kZoomIn, interaction, &ViewInteraction::OnViewZoomIn);
  on(kZoomOut, interaction, &ViewInteraction::OnViewZoomOut);

  // Frame.
  QAction* toolbarShown = action(kViewToolbar);
  connect(toolbarShown, &QAction::toggled, toolBar(), &QWidget::setVisible);
  // The toolbar also reports itself invisible when the whole frame is hidden. Without the isHidden
  // test that would untick the item and, through the connection above, keep the toolbar hidden
  // when the frame returns. The two connections don't loop, since setChecked with an unchanged
  // value emits nothing.
  connect(toolBar(), &QToolBar::visibilityChanged, toolbarShown, [this, toolbarShown](bool visible) {
    if (!isHidden()) toolbarShown->setChecked(visible);
  });
  connect(action(kViewStatusBar), &QAction::toggled, statusBar(), &QWidget::setVisible);
  on(kHelpFinder, this, &CMainFrame::OnHelpFinder);
  on(kHelp, this, &CMainFrame::OnHelpFinder);
  on(kContextHelp, this, &CMainFrame::OnContextHelp);
}

void CMainFrame::updateCaption() {
  // Qt shows [*] as an asterisk while the window is modified and as nothing otherwise: a modified
  // document titled net1 reads "net1* - QUORLAN".
  setWindowTitle(doc_.title() + QStringLiteral("[*] - QUORLAN"));
  setWindowModified(doc_.isModified());
}

void CMainFrame::updateEditWells() {
  // Wells are edited in the plan of the wells problem only.
  const ProblemDefinition& problem = doc_.state().problem;
  const ProblemKindInfo* kind = problemKindInfo(problem.problemType);
  const bool plan = kind != nullptr && kind->plan;
  QAction* editWells = action(kEditWells);
  // Unticking comes first: toggled then calls setEditingWells(false), so the view leaves editing
  // before the action is disabled.
  if (!plan) editWells->setChecked(false);
  editWells->setEnabled(plan);
  // Capture zones are the wells'; the budget is a section's.
  action(kCaptureZones)->setEnabled(analysis::appliesTo(analysis::RequestPart::captureZones, problem));
  // Also offered for a plan that has elements, whatever appliesTo says.
  action(kFlowBudget)->setEnabled(analysis::appliesTo(analysis::RequestPart::budget, problem) ||
                                  planHasElements(problem));
  action(kAges)->setEnabled(analysis::appliesTo(analysis::RequestPart::ages, problem));
  action(kUncertainty)->setEnabled(analysis::appliesTo(analysis::RequestPart::captureZones, problem));
}

void CMainFrame::OnHelpFinder() {
  guardCommand(services_.dialogs, this, [this] {
    // A closed help window is only hidden and stays with the frame, so it comes back at the place
    // last read. The QPointer turns null if the window is deleted.
    if (!helpWindow_) helpWindow_ = new HelpWindow(this);
    helpWindow_->show();
    helpWindow_->raise();
    helpWindow_->activateWindow();
  });
}

void CMainFrame::OnContextHelp() {
  guardCommand(services_.dialogs, this, [this] {
    QWhatsThis::enterWhatsThisMode();
    // Called after the mode is entered, because showIdle picks its text from the current mode.
    status_->showIdle();
  });
}

bool CMainFrame::event(QEvent* event) {
  if (event->type() == QEvent::StatusTip) {
    status_->showPrompt(static_cast<QStatusTipEvent*>(event)->tip());
    // Handled here so that QMainWindow doesn't show the tip as a temporary QStatusBar message,
    // which would hide the message pane.
    return true;
  }
  return QMainWindow::event(event);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::EnterWhatsThisMode || event->type() == QEvent::LeaveWhatsThisMode) {
    // The mode changes after the event is sent; show the text once it has.
    QTimer::singleShot(0, this, [this] { status_->showIdle(); });
  } else if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    // One key press passes the filter for the native window and again for the widgets it reaches;
    // testing for the window handle reads the locks once, after the event is handled.
    if (watched == windowHandle()) QTimer::singleShot(0, status_, &FrameStatusBar::updateIndicators);
  }
  return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // Stays false unless SaveModified returns true, so a save that is cancelled or doesn't finish
  // keeps the window open.
  bool mayClose = false;
  guardCommand(services_.dialogs, this, [&] { mayClose = doc_.files().SaveModified(); });
  if (!mayClose) {
    event->ignore();
    return;
  }
  if (helpWindow_) helpWindow_->close();
  // Sent only once SaveModified has agreed, while the frame and the document still exist.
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
  // Just the first local file is opened: of three files dropped together, the last two are
  // ignored.
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    event->acceptProposedAction();
    // Open once the drag has finished, not inside the drop handler.
    const QString path = url.toLocalFile();
    // path is captured by value, since the event and its data are gone by then.
    QTimer::singleShot(0, this, [this, path] { emit fileDropped(path); });
    return;
  }
}

}  // namespace quorlan
