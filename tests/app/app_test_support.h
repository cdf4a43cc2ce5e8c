// Test doubles for the application's seams and a temporary home for its files.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "answering_dialogs.h"
#include "app/app_seams.h"
#include "app/quorlan_app.h"
#include "support/fake_printers.h"

namespace quorlan {
class CQuorlanView;
}

namespace quorlan::testing {

// Points XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_DATA_DIRS and XDG_STATE_HOME at
// folders of a temporary directory for the lifetime of the object, and optionally
// makes it the working directory.
class TemporaryHome {
 public:
  explicit TemporaryHome(bool changeWorkingDirectory = false);
  ~TemporaryHome();
  QString path(const QString& name = {}) const { return name.isEmpty() ? dir_.path() : dir_.filePath(name); }
  QString configHome() const { return dir_.filePath("config"); }
  QString dataHome() const { return dir_.filePath("data"); }
  QString systemDataDirs() const { return dir_.filePath("system-data"); }  // where packages install
  QString stateHome() const { return dir_.filePath("state"); }
  QString recoveryFolder() const { return stateHome() + "/quorlan/recovery"; }
  // Writes a file below the temporary directory and returns its full path.
  QString writeFile(const QString& name, const QByteArray& contents) const;

 private:
  QTemporaryDir dir_;
  QByteArray oldConfig_;
  QByteArray oldData_;
  QByteArray oldDataDirs_;
  QByteArray oldState_;
  QString oldWorkingDirectory_;
};

struct LaunchedProgram {
  QString program;
  QStringList arguments;
};

class FakeLauncher : public ProcessLauncher {
 public:
  bool startDetached(const QString& program, const QStringList& arguments, QString* error) override;
  // Records the start like startDetached; the program then "runs" until a test
  // ends it with endWatched.
  bool startWatched(const QString& program, const QStringList& arguments, QObject* context,
                    std::function<void(const QString& reason)> failed, QString* error) override;
  bool openWithDesktop(const QUrl& url) override;
  QString findExecutable(const QString& name) override;

  // Ends the last watched program with `exitCode` (-1: it crashed).
  void endWatched(int exitCode);

  bool startSucceeds = true;
  bool desktopSucceeds = true;
  QStringList executables{"update-mime-database", "update-desktop-database"};
  std::vector<LaunchedProgram> started;
  std::vector<QUrl> opened;

 private:
  QPointer<QObject> watchContext_;
  std::function<void(const QString&)> watchFailed_;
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
  // Starts without arguments and shows the window at 900 x 700, on screen before
  // it returns; false, with the failure recorded, when either goes wrong.
  bool startShown();

  CMainFrame& frame() const { return *app->mainFrame(); }
  CQuorlanView& view() const;
  CQuorlanDoc& doc() const { return *app->document(); }
  ProblemState& state() const { return app->state(); }

  AnsweringDialogs dialogs;
  FakePrinters printers;
  FakeLauncher launcher;
  FakeKeyboard keyboard;
  std::ostringstream out;
  std::ostringstream err;
  AppServices services;
  std::unique_ptr<CQuorlanApp> app;
  QString programPath = QStringLiteral("/opt/quorlan/bin/quorlan");
};

// The caption as the window shows it: Qt's "[*]" as "*" while modified, else nothing.
QString shownCaption(const QWidget& window);

// Makes the lock of `file` look like that of a program that crashed: Qt's own
// lock file, with the number of an ended process in it.
void leaveStaleLock(const QString& file);

// A document file of a calculated problem, written through the document writer.
QString writeCalculatedDocument(const TemporaryHome& home, const QString& name, float domainMax = 1000.0f);

}  // namespace quorlan::testing
