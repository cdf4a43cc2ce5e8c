// The real seams, as far as they can be used without starting a program or
// needing a printer.
#include "app/system_services.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPrinter>

namespace quorlan {
namespace {

TEST(X11KeyboardState, ReadsTheLocksOnX11AndNothingElsewhere) {
  X11KeyboardState keyboard;
  if (QGuiApplication::platformName() == "xcb") {
    EXPECT_TRUE(keyboard.read().has_value());
  } else {
    EXPECT_FALSE(keyboard.read().has_value());
  }
}

TEST(SystemProcessLauncher, AProgramThatDoesNotExistIsReportedWithAReason) {
  SystemProcessLauncher launcher;
  QString error;
  EXPECT_FALSE(launcher.startDetached("/nonexistent/quorlan-viewer", {"test.rep"}, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(launcher.findExecutable("quorlan-no-such-program"), "");
}

TEST(SystemPrinterProvider, AnUnknownPrinterIsRefusedInsteadOfPrintingToAFile) {
  WidgetDialogProvider dialogs;
  SystemPrinterProvider printers(dialogs);
  QPrinter printer;
  EXPECT_FALSE(printers.selectPrinter(printer, "quorlan-no-such-printer"));
  EXPECT_FALSE(printers.selectPrinter(printer, ""));
}

}  // namespace
}  // namespace quorlan
