// Test doubles for the application's seams and a temporary home for its files.
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QDir>
#include <QPrinter>
#include <QProgressDialog>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_seams.h"
#include "app/quorlan_app.h"
#include "forms_qt/dialog_provider.h"

namespace quorlan::testing {

// Points XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_STATE_HOME at folders of a
// temporary directory for the lifetime of the object, and optionally makes it the
// working directory.
class TemporaryHome {
 public:
  explicit TemporaryHome(bool changeWorkingDirectory = false);
  ~TemporaryHome();
  QString path(const QString& name = {}) const { return name.isEmpty() ? dir_.path() : dir_.filePath(name); }
  QString configHome() const { return dir_.filePath("config"); }
  QString dataHome() const { return dir_.filePath("data"); }
  QString stateHome() const { return dir_.filePath("state"); }
  QString recoveryFolder() const { return stateHome() + "/quorlan/recovery"; }
  // Writes a file below the temporary directory and returns its full path.
  QString writeFile(const QString& name, const QByteArray& contents) const;

 private:
  QTemporaryDir dir_;
  QByteArray oldConfig_;
  QByteArray oldData_;
  QByteArray oldState_;
  QString oldWorkingDirectory_;
};

struct ShownMessage {
  QMessageBox::Icon icon;
  QString text;
  QMessageBox::StandardButtons buttons;
};

class FakeDialogs : public DialogProvider {
 public:
  int exec(QDialog& dialog) override;
  QMessageBox::StandardButton message(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                      QMessageBox::StandardButtons buttons) override;
  QString getOpenFileName(QWidget* parent, const OpenFileRequest& request) override;
  QString getSaveFileName(QWidget* parent, const SaveFileRequest& request) override;

  // Answers the next exec; without one, a progress dialog runs to its end and every
  // other dialog is cancelled.
  std::function<int(QDialog&)> onExec;
  // Answers of the next message boxes (a save prompt, a recovery offer); without
  // one, a box answers Ok, which a prompt takes as Cancel.
  std::deque<QMessageBox::StandardButton> messageAnswers;
  std::deque<QString> openAnswers;  // "" cancels
  std::deque<QString> saveAnswers;
  std::function<void()> beforeOpenDialog;  // e.g. to throw

  std::vector<ShownMessage> messages;
  std::vector<QString> execTitles;
  std::vector<OpenFileRequest> openRequests;
  std::vector<SaveFileRequest> saveRequests;
};

// Printers that print into PDF files in a folder.
class FakePrinters : public PrinterProvider {
 public:
  explicit FakePrinters(QString folder) : folder_(std::move(folder)) {}
  QStringList printerNames() override { return names; }
  QString defaultPrinterName() override { return defaultName; }
  bool selectPrinter(QPrinter& printer, const QString& name) override;
  bool runPrintDialog(QPrinter& printer, QWidget* parent) override;
  bool runPageSetupDialog(QPrinter& printer, QWidget* parent) override;
  int runPreview(QPrinter& printer, QWidget* parent, int pagesSideBySide,
                 const std::function<void(QPrinter*)>& paint) override;

  QString outputFor(const QString& name) const { return folder_ + '/' + name + ".pdf"; }

  QStringList names{"Office"};
  QString defaultName{"Office"};
  bool confirmDialogs = true;
  int previewAnswer = 1;
  int printDialogs = 0;
  int pageSetupDialogs = 0;
  int previewPagesAsked = -1;
  QPageLayout::Orientation orientationInDialog = QPageLayout::Portrait;

 private:
  QString folder_;
};

struct LaunchedProgram {
  QString program;
  QStringList arguments;
};

class FakeLauncher : public ProcessLauncher {
 public:
  bool startDetached(const QString& program, const QStringList& arguments, QString* error) override;
  bool openWithDesktop(const QUrl& url) override;
  QString findExecutable(const QString& name) override;

  bool startSucceeds = true;
  bool desktopSucceeds = true;
  QStringList executables{"update-mime-database", "update-desktop-database"};
  std::vector<LaunchedProgram> started;
  std::vector<QUrl> opened;
};

class FakeKeyboard : public KeyboardStateSource {
 public:
  std::optional<LockState> read() override { return state; }
  std::optional<LockState> state;
};

// The application with fake seams, started without arguments unless told otherwise.
struct AppHarness {
  explicit AppHarness(const TemporaryHome& home);
  std::optional<int> start(const QStringList& arguments = {});

  FakeDialogs dialogs;
  FakePrinters printers;
  FakeLauncher launcher;
  FakeKeyboard keyboard;
  std::ostringstream out;
  std::ostringstream err;
  AppServices services;
  std::unique_ptr<CQuorlanApp> app;
};

// The caption as the window shows it: Qt's "[*]" as "*" while modified, else nothing.
QString shownCaption(const QWidget& window);

// A document file of a calculated problem, written through the document writer.
QString writeCalculatedDocument(const TemporaryHome& home, const QString& name, float domainMax = 1000.0f);

}  // namespace quorlan::testing
