// The real seams, as far as they can be used without a printer or any program
// but the system's shell.
#include "app/system_services.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPrinter>
#include <QTest>
#include <optional>

namespace quorlan {
namespace {

// Which branch runs depends on the platform plugin the tests start with. Under xcb a reading must
// exist; elsewhere an empty optional is the right answer.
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
  // A program that cannot be found gives an empty path, not an error.
  EXPECT_EQ(launcher.findExecutable("quorlan-no-such-program"), "");
}

TEST(SystemProcessLauncher, AWatchedProgramThatEndsBadlySaysHow) {
  struct Case {
    const char* script;
    // Compared directly with `reported`, so an empty value demands that the callback was not
    // called at all.
    std::optional<QString> reason;  // nothing: it ended well
  };
  // The three ways a shell can end: status 0, a status of its own, and a signal it sends to itself
  // through `$$`, which has no exit status to name.
  const Case cases[] = {
      {"exit 0", std::nullopt},
      {"exit 3", "ended with exit status 3"},
      {"kill -KILL $$", "crashed"},
  };
  SystemProcessLauncher launcher;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    QObject context;
    std::optional<QString> reported;
    QString error;
    ASSERT_TRUE(launcher.startWatched(
        "/bin/sh", {"-c", c.script}, &context, [&](const QString& reason) { reported = reason; }, &error))
        << error.toStdString();
    // Waiting this way runs the event loop, which delivers the news of the program's end. The
    // limit of 5000 ms keeps a lost notification from hanging the test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return launcher.watchedRunning() == 0; }, 5000));
    EXPECT_EQ(reported, c.reason);
  }
}

TEST(SystemProcessLauncher, AWatcherThatIsGoneHearsNothing) {
  SystemProcessLauncher launcher;
  bool called = false;
  {
    // The context dies at the closing brace while the shell still sleeps, so the program ends
    // after its watcher. The launcher and `called` live outside the block.
    QObject context;
    QString error;
    ASSERT_TRUE(launcher.startWatched(
        "/bin/sh", {"-c", "sleep 0.1; exit 3"}, &context, [&](const QString&) { called = true; }, &error));
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return launcher.watchedRunning() == 0; }, 5000));
  EXPECT_FALSE(called);

  QObject context;
  QString error;
  // A failed start is told through the return value and `error` alone; the callback is for
  // programs that did start.
  EXPECT_FALSE(launcher.startWatched(
      "/nonexistent/quorlan-viewer", {"test.rep"}, &context, [&](const QString&) { called = true; }, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(called);
}

// Both an unknown name and an empty one must return false, so the caller learns that nothing was
// selected.
TEST(SystemPrinterProvider, AnUnknownPrinterIsRefusedInsteadOfPrintingToAFile) {
  WidgetDialogProvider dialogs;
  SystemPrinterProvider printers(dialogs);
  QPrinter printer;
  EXPECT_FALSE(printers.selectPrinter(printer, "quorlan-no-such-printer"));
  EXPECT_FALSE(printers.selectPrinter(printer, ""));
}

}  // namespace
}  // namespace quorlan
