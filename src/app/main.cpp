// QUORLAN: flow nets of steady groundwater flow.
#include <QApplication>
#include <cstdlib>
#include <iostream>

#include "app/app_settings.h"
#include "app/command_line.h"
#include "app/quorlan_app.h"
#include "app/system_services.h"
#include "forms_qt/dialog_provider.h"

namespace {

// Printing and unregistering need no window: without a display they run on Qt's
// offscreen platform instead of failing to start.
void chooseHeadlessPlatformIfNeeded(int argc, char** argv) {
  // A display or a platform already chosen in the environment is left as it is.
  if (std::getenv("QT_QPA_PLATFORM") || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) return;
  std::vector<std::string> words(argv + 1, argv + argc);
  using Action = quorlan::CommandLineRequest::Action;
  const Action action = quorlan::parseCommandLine(words).action;
  if (action == Action::Print || action == Action::PrintTo || action == Action::Unregister) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before QApplication, which reads QT_QPA_PLATFORM when it is constructed.
  chooseHeadlessPlatformIfNeeded(argc, argv);
  QApplication application(argc, argv);
  QApplication::setOrganizationName(QString::fromLatin1(quorlan::kOrganisationName));
  QApplication::setApplicationName(QString::fromLatin1(quorlan::kApplicationName));
  QApplication::setApplicationVersion(QStringLiteral("1.0"));

  // These locals are destroyed in reverse order, so app goes first, then the services it was
  // given, and QApplication last.
  quorlan::WidgetDialogProvider dialogs;
  quorlan::SystemPrinterProvider printers(dialogs);
  quorlan::SystemProcessLauncher processes;
  quorlan::X11KeyboardState keyboard;
  quorlan::AppServices services{dialogs, printers, processes, keyboard, std::cout, std::cerr};

  quorlan::CQuorlanApp app(services);
  QStringList arguments = QApplication::arguments();
  // The first argument is the program name; InitInstance gets only what follows it.
  arguments.removeFirst();
  // A returned status ends the program without entering the event loop; with none, exec runs until
  // the application quits.
  if (const auto status = app.InitInstance(arguments, QApplication::applicationFilePath())) return *status;
  return application.exec();
}
