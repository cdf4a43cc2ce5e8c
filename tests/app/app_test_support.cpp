#include "app_test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "model/document_file.h"
#include "solvers/calculate.h"

namespace quorlan::testing {
namespace {

// No test may touch the real configuration or desktop data, also where a test
// forgets its own TemporaryHome: the whole process starts with temporary ones.
struct ProcessWideHome {
  ProcessWideHome() {
    if (!dir.isValid()) return;
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());
    qputenv("XDG_STATE_HOME", dir.filePath("state").toUtf8());
  }
  QTemporaryDir dir;
};
const ProcessWideHome processWideHome;

}  // namespace

TemporaryHome::TemporaryHome(bool changeWorkingDirectory)
    : oldConfig_(qgetenv("XDG_CONFIG_HOME")),
      oldData_(qgetenv("XDG_DATA_HOME")),
      oldState_(qgetenv("XDG_STATE_HOME")) {
  QDir().mkpath(configHome());
  QDir().mkpath(dataHome());
  qputenv("XDG_CONFIG_HOME", configHome().toUtf8());
  qputenv("XDG_DATA_HOME", dataHome().toUtf8());
  qputenv("XDG_STATE_HOME", stateHome().toUtf8());
  if (changeWorkingDirectory) {
    oldWorkingDirectory_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
  }
}

TemporaryHome::~TemporaryHome() {
  if (!oldWorkingDirectory_.isEmpty()) QDir::setCurrent(oldWorkingDirectory_);
  qputenv("XDG_CONFIG_HOME", oldConfig_);
  qputenv("XDG_DATA_HOME", oldData_);
  qputenv("XDG_STATE_HOME", oldState_);
}

QString TemporaryHome::writeFile(const QString& name, const QByteArray& contents) const {
  const QString full = dir_.filePath(name);
  QDir().mkpath(QFileInfo(full).absolutePath());
  QFile file(full);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << full.toStdString();
  file.write(contents);
  return QFileInfo(full).absoluteFilePath();
}

int FakeDialogs::exec(QDialog& dialog) {
  execTitles.push_back(dialog.windowTitle());
  if (onExec) {
    auto handler = std::move(onExec);
    onExec = nullptr;
    return handler(dialog);
  }
  if (qobject_cast<QProgressDialog*>(&dialog)) return dialog.exec();
  return QDialog::Rejected;
}

QMessageBox::StandardButton FakeDialogs::message(QWidget*, QMessageBox::Icon icon, const QString& text,
                                                 QMessageBox::StandardButtons buttons) {
  messages.push_back({icon, text, buttons});
  if (messageAnswers.empty()) return QMessageBox::Ok;
  const QMessageBox::StandardButton answer = messageAnswers.front();
  messageAnswers.pop_front();
  return answer;
}

QString FakeDialogs::getOpenFileName(QWidget*, const OpenFileRequest& request) {
  if (beforeOpenDialog) beforeOpenDialog();
  openRequests.push_back(request);
  if (openAnswers.empty()) return {};
  QString answer = openAnswers.front();
  openAnswers.pop_front();
  return answer;
}

QString FakeDialogs::getSaveFileName(QWidget*, const SaveFileRequest& request) {
  saveRequests.push_back(request);
  if (saveAnswers.empty()) return {};
  QString answer = saveAnswers.front();
  saveAnswers.pop_front();
  return answer;
}

bool FakePrinters::selectPrinter(QPrinter& printer, const QString& name) {
  if (!names.contains(name)) return false;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(outputFor(name));
  printer.setPrinterName(QString());
  printer.setDocName(name);
  return true;
}

bool FakePrinters::runPrintDialog(QPrinter& printer, QWidget*) {
  ++printDialogs;
  orientationInDialog = printer.pageLayout().orientation();
  return confirmDialogs;
}

bool FakePrinters::runPageSetupDialog(QPrinter& printer, QWidget*) {
  ++pageSetupDialogs;
  orientationInDialog = printer.pageLayout().orientation();
  return confirmDialogs;
}

int FakePrinters::runPreview(QPrinter& printer, QWidget*, int pagesSideBySide,
                             const std::function<void(QPrinter*)>& paint) {
  previewPagesAsked = pagesSideBySide;
  paint(&printer);
  return previewAnswer;
}

bool FakeLauncher::startDetached(const QString& program, const QStringList& arguments, QString* error) {
  started.push_back({program, arguments});
  if (!startSucceeds && error) *error = QStringLiteral("No such file or directory");
  return startSucceeds;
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
  app = std::make_unique<CQuorlanApp>(services);
}

std::optional<int> AppHarness::start(const QStringList& arguments) {
  return app->InitInstance(arguments, QStringLiteral("/opt/quorlan/bin/quorlan"));
}

QString shownCaption(const QWidget& window) {
  return QString(window.windowTitle()).replace("[*]", window.isWindowModified() ? "*" : "");
}

QString writeCalculatedDocument(const TemporaryHome& home, const QString& name, float domainMax) {
  ProblemState state;
  state.problem.wellDomainXMax = domainMax;
  state.problem.wellDomainYMax = domainMax;
  EXPECT_EQ(calculate(state), std::nullopt);
  const QString path = home.path(name);
  EXPECT_EQ(saveDocumentFile(path.toStdString(), state), std::nullopt);
  return path;
}

}  // namespace quorlan::testing
