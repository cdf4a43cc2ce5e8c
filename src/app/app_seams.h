// The seams between the window and the machine it runs on: programs it starts,
// printers it prints on, the keyboard's lock lights, and its text output. The
// application uses the System* implementations; tests supply their own so they
// never start a program, need a printer or read a real keyboard.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>
#include <ostream>

class QObject;
class QPrinter;
class QWidget;

namespace quorlan {

class DialogProvider;

class ProcessLauncher {
 public:
  virtual ~ProcessLauncher() = default;
  // Starts `program` with `arguments` (no shell) without waiting for it. On failure
  // returns false and fills `error` with the reason.
  virtual bool startDetached(const QString& program, const QStringList& arguments, QString* error) = 0;
  // Starts `program` as startDetached does, but keeps an eye on it: when it ends
  // with an error status (a non-zero exit code or a crash), `failed` is called on
  // the GUI thread with what happened ("ended with exit status 3", "crashed"),
  // unless `context` has gone by then. Returns
  // false, with the reason in `error`, when it cannot be started at all. A launcher
  // that cannot watch starts the program detached and never calls `failed`.
  virtual bool startWatched(const QString& program, const QStringList& arguments, QObject* context,
                            std::function<void(const QString& reason)> failed, QString* error) {
    (void)context;
    (void)failed;
    return startDetached(program, arguments, error);
  }
  // Hands a file to the desktop's default application for it (xdg-open).
  virtual bool openWithDesktop(const QUrl& url) = 0;
  // Full path of a program found on PATH, or "" when there is none.
  virtual QString findExecutable(const QString& name) = 0;
};

struct LockState {
  bool capsLock = false;
  bool numLock = false;
  bool scrollLock = false;
};

class KeyboardStateSource {
 public:
  virtual ~KeyboardStateSource() = default;
  // The lock keys' state, or nullopt where it cannot be read (Wayland, no display).
  virtual std::optional<LockState> read() = 0;
};

class PrinterProvider {
 public:
  virtual ~PrinterProvider() = default;
  virtual QStringList printerNames() = 0;
  // "" when the system has no default printer.
  virtual QString defaultPrinterName() = 0;
  // Points `printer` at the named printer; false when there is no such printer.
  virtual bool selectPrinter(QPrinter& printer, const QString& name) = 0;
  // The print, page set-up and preview dialogs on `printer`; true when confirmed.
  virtual bool runPrintDialog(QPrinter& printer, QWidget* parent) = 0;
  virtual bool runPageSetupDialog(QPrinter& printer, QWidget* parent) = 0;
  // Shows a preview of `pagesSideBySide` pages; `paint` draws onto the preview's printer.
  // Returns how many pages the user last had side by side.
  virtual int runPreview(QPrinter& printer, QWidget* parent, int pagesSideBySide,
                         const std::function<void(QPrinter*)>& paint) = 0;
};

// Everything the application needs from outside, passed in once.
struct AppServices {
  DialogProvider& dialogs;
  PrinterProvider& printers;
  ProcessLauncher& processes;
  KeyboardStateSource& keyboard;
  std::ostream& out;  // command-line replies
  std::ostream& err;  // command-line errors
};

}  // namespace quorlan
