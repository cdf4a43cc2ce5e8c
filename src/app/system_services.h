// The real seams: programs started through QProcess and the desktop, printers of
// the print system, the lock lights read from X11's keyboard extension.
#pragma once

#include <memory>

#include "app/app_seams.h"
#include "forms_qt/dialog_provider.h"

namespace quorlan {

class SystemProcessLauncher : public ProcessLauncher {
 public:
  bool startDetached(const QString& program, const QStringList& arguments, QString* error) override;
  bool startWatched(const QString& program, const QStringList& arguments, QObject* context,
                    std::function<void(const QString& reason)> failed, QString* error) override;
  bool openWithDesktop(const QUrl& url) override;
  QString findExecutable(const QString& name) override;

  // How many watched programs have not ended yet (and been let go).
  int watchedRunning() const { return *watchedRunning_; }

 private:
  // Shared with the watchers, which may outlive the launcher.
  std::shared_ptr<int> watchedRunning_ = std::make_shared<int>(0);
};

class SystemPrinterProvider : public PrinterProvider {
 public:
  explicit SystemPrinterProvider(DialogProvider& dialogs) : dialogs_(dialogs) {}
  QStringList printerNames() override;
  QString defaultPrinterName() override;
  bool selectPrinter(QPrinter& printer, const QString& name) override;
  bool runPrintDialog(QPrinter& printer, QWidget* parent) override;
  bool runPageSetupDialog(QPrinter& printer, QWidget* parent) override;
  int runPreview(QPrinter& printer, QWidget* parent, int pagesSideBySide,
                 const std::function<void(QPrinter*)>& paint) override;

 private:
  DialogProvider& dialogs_;
};

// Reads the lock lights of the X11 display the application runs on; nothing on
// other platforms.
class X11KeyboardState : public KeyboardStateSource {
 public:
  std::optional<LockState> read() override;
};

}  // namespace quorlan
