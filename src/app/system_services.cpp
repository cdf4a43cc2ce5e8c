/*
 * Connects the application's interfaces for programs, printers and lock lights to Qt and X11. A
 * program is either started detached and forgotten, or watched through a QProcess that lives until
 * the program ends. Printer calls ask the print system or run Qt's dialogs through the
 * DialogProvider. The lock lights are read only where the XKB header and Qt's xcb support were
 * there at build time.
 */
#include "app/system_services.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>

#if __has_include(<X11/XKBlib.h>) && QT_CONFIG(xcb)
#define QUORLAN_HAVE_X11 1
#include <X11/XKBlib.h>
#endif

namespace quorlan {

bool SystemProcessLauncher::startDetached(const QString& program, const QStringList& arguments,
                                          QString* error) {
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  if (process.startDetached()) return true;
  if (error) *error = process.errorString();
  return false;
}

bool SystemProcessLauncher::startWatched(const QString& program, const QStringList& arguments,
                                         QObject* context, std::function<void(const QString& reason)> failed,
                                         QString* error) {
  // Without a parent: a viewer still open when the program ends must stay open,
  // and a QProcess would kill its program when destroyed. It deletes itself once
  // its program has ended.
  auto* process = new QProcess;
  process->setProgram(program);
  process->setArguments(arguments);
  // No pipes to this process: the viewer's output goes where ours goes and it
  // reads nothing, so it lives on without us.
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  process->setStandardInputFile(QProcess::nullDevice());
  process->start();
  // Nothing is connected and the count is not yet raised, so a failed start can delete the object
  // at once. The error text must be read before that.
  if (!process->waitForStarted()) {
    if (error) *error = process->errorString();
    delete process;
    return false;
  }
  ++*watchedRunning_;
  // The count drops when the object is destroyed, a little after the program ends. The lambda's
  // own shared pointer keeps the counter alive if the launcher goes first.
  QObject::connect(process, &QObject::destroyed, [running = watchedRunning_] { --*running; });
  // The process object is still emitting its signal here, so its deletion waits for the event
  // loop.
  QObject::connect(process, &QProcess::finished, process, [process] { process->deleteLater(); });
  if (context && failed) {
    // With context as the receiver, Qt drops the connection when context is destroyed, so the
    // callback is not run for an object that is gone.
    QObject::connect(process, &QProcess::finished, context,
                     [failed = std::move(failed)](int exitCode, QProcess::ExitStatus status) {
                       // The crash is tested first because the exit code means nothing after one.
                       // Exit code 0 reports nothing; 3 gives "ended with exit status 3".
                       if (status == QProcess::CrashExit) {
                         failed(QStringLiteral("crashed"));
                       } else if (exitCode != 0) {
                         failed(QStringLiteral("ended with exit status %1").arg(exitCode));
                       }
                     });
  }
  return true;
}

bool SystemProcessLauncher::openWithDesktop(const QUrl& url) {
  return QDesktopServices::openUrl(url);
}

QString SystemProcessLauncher::findExecutable(const QString& name) {
  return QStandardPaths::findExecutable(name);
}

QStringList SystemPrinterProvider::printerNames() {
  return QPrinterInfo::availablePrinterNames();
}

QString SystemPrinterProvider::defaultPrinterName() {
  return QPrinterInfo::defaultPrinterName();
}

bool SystemPrinterProvider::selectPrinter(QPrinter& printer, const QString& name) {
  // Qt quietly turns an unknown name into PDF output; only real queues count.
  if (name.isEmpty() || !QPrinterInfo::availablePrinterNames().contains(name)) return false;
  printer.setOutputFormat(QPrinter::NativeFormat);
  printer.setPrinterName(name);
  // Reading the name back tells whether the printer object really took it.
  return printer.printerName() == name;
}

bool SystemPrinterProvider::runPrintDialog(QPrinter& printer, QWidget* parent) {
  QPrintDialog dialog(&printer, parent);
  return dialogs_.exec(dialog) == QDialog::Accepted;
}

bool SystemPrinterProvider::runPageSetupDialog(QPrinter& printer, QWidget* parent) {
  QPageSetupDialog dialog(&printer, parent);
  return dialogs_.exec(dialog) == QDialog::Accepted;
}

int SystemPrinterProvider::runPreview(QPrinter& printer, QWidget* parent, int pagesSideBySide,
                                      const std::function<void(QPrinter*)>& paint) {
  QPrintPreviewDialog dialog(&printer, parent);
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, paint);
  // The dialog has no accessor for its preview widget, so it is looked up among the children.
  // Without it no view mode is set and the caller gets its own number back.
  auto* preview = dialog.findChild<QPrintPreviewWidget*>();
  if (preview) {
    // Three or more means all pages, two means facing pages, and anything else, zero included, a
    // single page.
    if (pagesSideBySide >= 3) {
      preview->setAllPagesViewMode();
    } else if (pagesSideBySide == 2) {
      preview->setFacingPagesViewMode();
    } else {
      preview->setSinglePageViewMode();
    }
  }
  dialogs_.exec(dialog);
  if (!preview) return pagesSideBySide;
  // Reads the mode after the dialog has closed, so a change made in it is returned. The result is
  // 1, 2 or 3: a request for 5 left unchanged comes back as 3.
  switch (preview->viewMode()) {
    case QPrintPreviewWidget::SinglePageView:
      return 1;
    case QPrintPreviewWidget::FacingPagesView:
      return 2;
    case QPrintPreviewWidget::AllPagesView:
      return 3;
  }
  return pagesSideBySide;
}

std::optional<LockState> X11KeyboardState::read() {
#ifdef QUORLAN_HAVE_X11
  // The interface is null when Qt runs on another platform plugin, such as Wayland, and qGuiApp is
  // null before the application object exists. Both give no reading rather than "all off".
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->display()) return std::nullopt;
  Display* display = x11->display();
  auto lit = [display](const char* name) {
    Bool on = False;
    // The last argument asks for an existing atom only, so a light the server has never heard of
    // gives None and counts as off.
    Atom atom = XInternAtom(display, name, True);
    if (atom == None) return false;
    if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr)) return false;
    return on == True;
  };
  return LockState{lit("Caps Lock"), lit("Num Lock"), lit("Scroll Lock")};
#else
  return std::nullopt;
#endif
}

}  // namespace quorlan
