/*
 * Takes the program from its command line either to a running main window or straight to an exit
 * status. After the arguments are parsed and the settings loaded, it builds the picture cache,
 * document, open commands, recovery and frame, connects their signals, and then carries out the
 * requested action. These objects refer to one another, so creation, clean-up after a failed start
 * and destruction each keep a fixed order. The frame's closing signal later saves the settings and
 * ends recovery.
 */
#include "app/quorlan_app.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

#include "app/about_dialog.h"
#include "app/app_settings.h"
#include "app/command_ids.h"
#include "app/command_line.h"
#include "app/desktop_registration.h"
#include "app/main_frame.h"
#include "app/open_commands.h"
#include "app/picture_cache.h"
#include "app/quorlan_doc.h"
#include "app/quorlan_view.h"
#include "app/recovery_autosave.h"
#include "app/save_leftovers.h"
#include "forms_qt/command_guard.h"
#include "forms_qt/dialog_provider.h"

// Stands outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
static void initQuorlanResources() {
  Q_INIT_RESOURCE(quorlan);
}

namespace quorlan {

CQuorlanApp::CQuorlanApp(AppServices& services, QObject* parent)
    : QObject(parent), services_(services), recent_(kRecentFileCount) {
  initQuorlanResources();
}

CQuorlanApp::~CQuorlanApp() {
  // The frame and its view go before the document they show.
  frame_.reset();
  recovery_.reset();
  open_.reset();
  // picture_ is left to member destruction, since the document and the view hold references to it
  // and it must outlive both.
  doc_.reset();
}

// Status 2 stands for an unusable command line and 1 for a start, opening, printing or
// unregistering that failed; 0 means that printing or unregistering succeeded. Ignored words are
// only reported and do not stop the start.
std::optional<int> CQuorlanApp::InitInstance(const QStringList& arguments, const QString& programPath) {
  std::vector<std::string> words;
  for (const QString& argument : arguments) words.push_back(argument.toStdString());
  const CommandLineRequest request = parseCommandLine(words);
  for (const std::string& ignored : request.ignored) services_.err << "Ignoring \"" << ignored << "\"\n";
  if (!request.error.empty()) {
    services_.err << request.error << '\n';
    return 2;
  }
  using Action = CommandLineRequest::Action;
  // Leaves before the settings are loaded and the document type is registered; otherwise the same
  // run would put back the registration it is asked to remove.
  if (request.action == Action::Unregister) return unregister();

  // Comes before createDocumentTemplate(), which hands the loaded preview page count to the view.
  loadSettings();
  try {
    createDocumentTemplate();
  } catch (...) {
    // The exception may have come at any stage, so some of these pointers can still be empty;
    // reset() does nothing on those. The order is the destructor's, and the message has no parent
    // because the frame is gone.
    frame_.reset();
    recovery_.reset();
    open_.reset();
    doc_.reset();
    services_.dialogs.message(nullptr, QMessageBox::Critical,
                              QStringLiteral("Failed to create empty document."));
    return 1;
  }
  open_->findExamples(programPath);
  // A failed registration is reported on the error stream, and the start goes on.
  const RegistrationResult registration = registerDocumentType(programPath, services_.processes);
  for (const QString& error : registration.errors) {
    services_.err << "Desktop registration: " << error.toStdString() << '\n';
  }

  switch (request.action) {
    case Action::NewDocument:
      doc_->files().OnNewDocument();
      break;
    case Action::OpenDocument:
      if (!openDocumentFile(QString::fromStdString(request.file))) return 1;
      break;
    case Action::Print:
    case Action::PrintTo:
      // No window is shown: a document that cannot be opened is reported on stderr.
      doc_->setMessageStream(&services_.err);
      if (!openDocumentFile(QString::fromStdString(request.file))) return 1;
      // Returns before the frame is shown, so a print run neither sweeps leftovers nor offers
      // abandoned work nor starts the autosave.
      return printFromCommandLine(QString::fromStdString(request.printer));
    // Handled by the early return above; the case only completes the switch.
    case Action::Unregister:
      break;
  }
  frame_->show();
  guardCommand(services_.dialogs, frame_.get(), [this] { removeLeftovers(); });
  // Runs once the frame is shown, as that is the parent passed on, and before start() sets this
  // run's own autosave going.
  guardCommand(services_.dialogs, frame_.get(), [this] { recovery_->offerAbandonedWork(frame_.get()); });
  recovery_->start();
  return std::nullopt;
}

void CQuorlanApp::removeLeftovers() {
  // Beside the documents this program knows: the recent ones and the recovery files.
  const LeftoverSweep sweep = removeSaveLeftovers(recent_.entries(), recovery_->files().folder());
  const QString said = leftoverSweepText(sweep);
  if (!said.isEmpty()) frame_->status().showMessage(said);
}

void CQuorlanApp::loadSettings() {
  recent_.assign(AppSettings::recentFiles(kRecentFileCount));
  previewPages_ = AppSettings::previewPages();
}

void CQuorlanApp::saveSettings() {
  try {
    AppSettings::setRecentFiles(recent_.entries(), kRecentFileCount);
    // The frame is tested first because this slot is public and may be called when there is none.
    // The comparison skips the write when the stored count is already current.
    if (frame_ && frame_->view().output().previewPages() != previewPages_) {
      previewPages_ = frame_->view().output().previewPages();
      AppSettings::setPreviewPages(previewPages_);
    }
  } catch (...) {
    // The window is closing; settings that cannot be stored are lost, nothing else.
  }
}

// Each object takes references to ones made before it: the document needs the picture cache, the
// open commands and recovery need the document, and the frame needs document and cache.
// connectCommands() dereferences nearly all of them and so comes last.
void CQuorlanApp::createDocumentTemplate() {
  picture_ = std::make_unique<PictureCache>();
  doc_ = std::make_unique<CQuorlanDoc>(state_, services_, *picture_);
  open_ = std::make_unique<OpenCommands>(*doc_, services_, recent_);
  recovery_ = std::make_unique<RecoveryAutosave>(*doc_, services_.dialogs);
  frame_ = std::make_unique<CMainFrame>(*doc_, *picture_, services_);
  // Set before the signals are connected, so restoring the count does not write it back to the
  // settings.
  frame_->view().output().setPreviewPages(previewPages_);
  open_->setFrame(frame_.get());
  connectCommands();
}

void CQuorlanApp::connectCommands() {
  using namespace command;
  connect(frame_->action(kFileNew), &QAction::triggered, open_.get(), &OpenCommands::OnFileNew);
  connect(frame_->action(kFileOpen), &QAction::triggered, open_.get(), &OpenCommands::OnFileOpen);
  connect(frame_->action(kFilePrintSetup), &QAction::triggered, this, &CQuorlanApp::OnFilePrintSetup);
  connect(frame_->action(kAppExit), &QAction::triggered, this, &CQuorlanApp::OnAppExit);
  connect(frame_->action(kAppAbout), &QAction::triggered, this, &CQuorlanApp::OnAppAbout);
  connect(frame_.get(), &CMainFrame::recentFileChosen, open_.get(), &OpenCommands::OnOpenRecentFile);
  connect(frame_.get(), &CMainFrame::exampleChosen, this, [this](int index) {
    guardCommand(services_.dialogs, frame_.get(), [&] { openExample(static_cast<size_t>(index)); });
  });
  connect(frame_.get(), &CMainFrame::fileDropped, this, [this](const QString& path) {
    guardCommand(services_.dialogs, frame_.get(), [&] { openDocumentFile(path); });
  });
  // Slots run in the order they were connected, so the settings are saved before recovery is told
  // of the clean end.
  connect(frame_.get(), &CMainFrame::closing, this, &CQuorlanApp::saveSettings);
  connect(frame_.get(), &CMainFrame::closing, recovery_.get(), &RecoveryAutosave::endCleanly);
  connect(&doc_->files(), &DocumentFiles::pathUsed, open_.get(), &OpenCommands::addRecentFile);
  connect(&frame_->view().output(), &PictureOutput::previewPagesChanged, this, [this](int pages) {
    guardCommand(services_.dialogs, frame_.get(), [&] {
      // Updated along with the stored setting, so that saveSettings() finds both counts equal at
      // closing and does not write again.
      previewPages_ = pages;
      AppSettings::setPreviewPages(pages);
    });
  });
}

void CQuorlanApp::OnFilePrintSetup() {
  frame_->view().output().OnFilePrintSetup();
}

void CQuorlanApp::OnAppExit() {
  guardCommand(services_.dialogs, frame_.get(), [this] { frame_->close(); });
}

void CQuorlanApp::OnAppAbout() {
  guardCommand(services_.dialogs, frame_.get(), [this] {
    CAboutDialog about(frame_.get());
    services_.dialogs.exec(about);
  });
}

int CQuorlanApp::unregister() {
  // Both removals run before their results are combined; calling them inside the && would skip the
  // settings whenever the first one failed.
  const bool registrationRemoved = unregisterDocumentType(services_.processes);
  const bool settingsRemoved = AppSettings::removeAll();
  const bool done = registrationRemoved && settingsRemoved;
  services_.out << (done ? kUnregisterDone : kUnregisterIncomplete) << '\n';
  return done ? 0 : 1;
}

std::optional<int> CQuorlanApp::printFromCommandLine(const QString& printerName) {
  switch (frame_->view().output().printWithoutDialog(printerName)) {
    case PictureOutput::DirectPrint::printed:
      return 0;
    case PictureOutput::DirectPrint::noDefaultPrinter:
      services_.err << "no default printer\n";
      return 1;
    case PictureOutput::DirectPrint::printerNotFound:
      services_.err << "printer not found: " << printerName.toStdString() << '\n';
      return 1;
    case PictureOutput::DirectPrint::failed:
      // Names the printer held in the output's settings, not the one passed in.
      services_.err << "printing failed on " << frame_->view().output().printerSettings().printerName().toStdString()
                    << '\n';
      return 1;
  }
  // Reached only for a value outside the four cases, which counts as a failure.
  return 1;
}

}  // namespace quorlan
