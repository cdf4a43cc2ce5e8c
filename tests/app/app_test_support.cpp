/*
 * Gives the application tests an isolated home, fake services and ready-made documents. A
 * TemporaryHome redirects the XDG variables, an AppHarness builds the application over the fakes,
 * and start() passes the arguments to InitInstance. The fake launcher records what would have been
 * started and reports success or failure as a test sets it. The environment and the working
 * directory belong to the whole process, so a home must outlive its harness, and nested homes must
 * end in reverse order.
 */
#include "app_test_support.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QLockFile>
#include <QFileInfo>
#include <QTest>
#include <utility>

#include "app/main_frame.h"
#include "app/quorlan_view.h"
#include "model/document_file.h"
#include "support/calculated_start_problem.h"

namespace quorlan::testing {
namespace {

// No test may touch the real configuration or desktop data, also where a test
// forgets its own TemporaryHome: the whole process starts with temporary ones.
struct ProcessWideHome {
  ProcessWideHome() {
    if (!dir.isValid()) return;
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());
    // An installed package's desktop entry would keep the program from registering.
    qputenv("XDG_DATA_DIRS", dir.filePath("system-data").toUtf8());
    qputenv("XDG_STATE_HOME", dir.filePath("state").toUtf8());
  }
  QTemporaryDir dir;
};
// Built during static initialization, before main() runs the tests. It lives until the process
// exits, when QTemporaryDir removes the folder.
const ProcessWideHome processWideHome;

}  // namespace

// The old values are saved in the initializer list, before the body overwrites them. The state
// folder is only named, not created, unlike the other three. An empty oldWorkingDirectory_ marks
// that the working directory was left alone.
TemporaryHome::TemporaryHome(bool changeWorkingDirectory)
    : oldConfig_(qgetenv("XDG_CONFIG_HOME")),
      oldData_(qgetenv("XDG_DATA_HOME")),
      oldDataDirs_(qgetenv("XDG_DATA_DIRS")),
      oldState_(qgetenv("XDG_STATE_HOME")) {
  QDir().mkpath(configHome());
  QDir().mkpath(dataHome());
  QDir().mkpath(systemDataDirs());
  qputenv("XDG_CONFIG_HOME", configHome().toUtf8());
  qputenv("XDG_DATA_HOME", dataHome().toUtf8());
  qputenv("XDG_DATA_DIRS", systemDataDirs().toUtf8());
  qputenv("XDG_STATE_HOME", stateHome().toUtf8());
  if (changeWorkingDirectory) {
    oldWorkingDirectory_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
  }
}

// The working directory is left here in the body, before the member dir_ is destroyed and deletes
// the folder.
TemporaryHome::~TemporaryHome() {
  if (!oldWorkingDirectory_.isEmpty()) QDir::setCurrent(oldWorkingDirectory_);
  qputenv("XDG_CONFIG_HOME", oldConfig_);
  qputenv("XDG_DATA_HOME", oldData_);
  qputenv("XDG_DATA_DIRS", oldDataDirs_);
  qputenv("XDG_STATE_HOME", oldState_);
}

// Missing parent folders are created, so a name such as "prefix/share/quorlan/examples/index"
// works at once. An existing file is replaced.
QString TemporaryHome::writeFile(const QString& name, const QByteArray& contents) const {
  const QString full = dir_.filePath(name);
  QDir().mkpath(QFileInfo(full).absolutePath());
  QFile file(full);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << full.toStdString();
  file.write(contents);
  return QFileInfo(full).absoluteFilePath();
}

bool FakeLauncher::startDetached(const QString& program, const QStringList& arguments, QString* error) {
  // Recorded before the outcome is decided, so a start that is set to fail is listed too.
  started.push_back({program, arguments});
  if (!startSucceeds && error) *error = QStringLiteral("No such file or directory");
  return startSucceeds;
}

// Only a successful start replaces the watch, so there is one watched program at a time, the
// latest.
bool FakeLauncher::startWatched(const QString& program, const QStringList& arguments, QObject* context,
                                std::function<void(const QString& reason)> failed, QString* error) {
  if (!startDetached(program, arguments, error)) return false;
  watchContext_ = context;
  watchFailed_ = std::move(failed);
  return true;
}

void FakeLauncher::endWatched(int exitCode) {
  // The callback is taken out before it is called, so an end is reported at most once and a
  // callback that starts another watched program does not lose the new watch. Nothing is reported
  // once the context object is gone or when the exit code is 0; 3 gives "ended with exit status
  // 3".
  const auto failed = std::exchange(watchFailed_, {});
  if (!watchContext_ || !failed || exitCode == 0) return;
  failed(exitCode < 0 ? QStringLiteral("crashed")
                      : QStringLiteral("ended with exit status %1").arg(exitCode));
}

bool FakeLauncher::openWithDesktop(const QUrl& url) {
  opened.push_back(url);
  return desktopSucceeds;
}

QString FakeLauncher::findExecutable(const QString& name) {
  return executables.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
}

AppHarness::AppHarness(const TemporaryHome& home)
    : printers(home.path()), services{dialogs, printers, launcher, keyboard, out, err} {
  // The application is declared after the fakes and so is destroyed before them.
  app = std::make_unique<CQuorlanApp>(services);
}

std::optional<int> AppHarness::start(const QStringList& arguments) {
  return app->InitInstance(arguments, programPath);
}

bool AppHarness::startShown() {
  const std::optional<int> exit = start();
  EXPECT_EQ(exit, std::nullopt);
  // Returns before frame() is used, because a start that ends the program may leave no main frame.
  if (exit) return false;
  frame().resize(900, 700);
  const bool exposed = QTest::qWaitForWindowExposed(&frame());
  EXPECT_TRUE(exposed);
  return exposed;
}

CQuorlanView& AppHarness::view() const {
  return frame().view();
}

QString shownCaption(const QWidget& window) {
  // Qt keeps the "[*]" placeholder in the title text, so a modified "a.qlf[*]" reads "a.qlf*".
  // replace() changes the string in place, hence the copy.
  return QString(window.windowTitle()).replace("[*]", window.isWindowModified() ? "*" : "");
}

QString writeCalculatedDocument(const TemporaryHome& home, const QString& name, float domainMax) {
  const ProblemState state = calculated(3, [&](ProblemState& s) {
    s.problem.wellDomainXMax = domainMax;
    s.problem.wellDomainYMax = domainMax;
  });
  const QString path = home.path(name);
  EXPECT_EQ(saveDocumentFile(path.toStdString(), state), std::nullopt);
  return path;
}

namespace {

// The number of a process that has ended.
qint64 endedProcess() {
  // _exit ends the child without running the exit handlers and buffer flushes it inherited from
  // the test process. waitpid is needed because an unreaped child still holds its number and would
  // pass for a running process.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

}  // namespace

// Takes a real lock so that the file has Qt's own format, and copies it while the lock is held,
// because unlock() deletes it. Only the first line, the process number, is then exchanged:
// mid(lineEnd) keeps everything from the first newline on.
void leaveStaleLock(const QString& file) {
  const QString lockPath = file + ".lock";
  QByteArray contents;
  {
    QLockFile lock(lockPath);
    ASSERT_TRUE(lock.tryLock(0));
    QFile written(lockPath);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    contents = written.readAll();
    lock.unlock();
  }
  const qsizetype lineEnd = contents.indexOf('\n');
  contents = QByteArray::number(endedProcess()) + contents.mid(lineEnd);
  QFile stale(lockPath);
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.write(contents);
}

}  // namespace quorlan::testing
