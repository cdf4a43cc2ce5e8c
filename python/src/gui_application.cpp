#include <QGuiApplication>
#include <clocale>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "bindings.h"

namespace quorlan::python {

namespace {

// Start-up chatter of the platform (such as a missing runtime folder on a server)
// is no concern of a script; critical and fatal messages still go through.
void keepFailuresOnly(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
}

}  // namespace

void ensureGuiApplication() {
  if (const QCoreApplication* running = QCoreApplication::instance()) {
    if (qobject_cast<const QGuiApplication*>(running) == nullptr)
      throw std::runtime_error("pictures need a QGuiApplication, but a QCoreApplication is already running");
    return;
  }
  // Created once and never destroyed: Qt does not support a second application
  // object in one process, and the interpreter may still draw at its exit.
  static int argc = 3;
  static char name[] = "quorlan", platformOption[] = "-platform", platform[] = "offscreen";
  static char* argv[] = {name, platformOption, platform, nullptr};
  // Qt takes the user's locale for the C library; Python and the files keep the
  // full stop as the decimal point.
  const std::string numeric = std::setlocale(LC_NUMERIC, nullptr);
  const QtMessageHandler previous = qInstallMessageHandler(keepFailuresOnly);
  new QGuiApplication(argc, argv);
  qInstallMessageHandler(previous);
  std::setlocale(LC_NUMERIC, numeric.c_str());
}

}  // namespace quorlan::python
