// quorlan-cli: computes a flow net without a window and writes its results.
#include <QGuiApplication>
#include <clocale>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "cli/argument_parser.h"
#include "cli/batch_interrupt.h"
#include "cli/batch_run.h"

namespace {

// Standard error carries the command's own one-line failure and nothing else, so
// Qt's diagnostics (such as a missing runtime folder on a server) are dropped;
// its critical and fatal messages still go through.
void keepStandardErrorForFailures(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << message.toStdString() << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quorlan::cli;
  // Before any other thread exists, so that each of them leaves the signals to
  // the one thread that cleans up.
  watchForInterrupts();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  auto parsed = parseArguments(arguments);
  if (const auto* error = std::get_if<std::string>(&parsed)) {
    reportError(std::cerr, *error);
    return kExitFailure;
  }
  const BatchPlan& plan = std::get<BatchPlan>(parsed);

  // Pictures need QtGui but never a display: the same picture comes out with and
  // without one, unless the caller chose a platform.
  int qtArgc = 1;  // QGuiApplication keeps a reference to it
  std::unique_ptr<QGuiApplication> application;
  if (needsGuiApplication(plan)) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(keepStandardErrorForFailures);
    application = std::make_unique<QGuiApplication>(qtArgc, argv);
    // Qt takes the user's locale for the C library; the files keep the full stop.
    std::setlocale(LC_NUMERIC, "C");
  }
  const int status = runBatch(plan, std::cout, std::cerr);
  finishUnlessInterrupted();
  return status;
}
