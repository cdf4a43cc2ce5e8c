/*
 * Chooses between an external viewer and the built-in window for a report that is already on disk.
 * The built-in window is the fallback for both ways a viewer can fail: at the start, seen in the
 * return value, and later, through a callback.
 */
#include "app/report_presenter.h"

#include <QWidget>

#include "app/app_settings.h"
#include "app/report_window.h"

namespace quorlan {

ReportPresenter::ReportPresenter(AppServices& services, QObject* parent)
    : QObject(parent), services_(services) {}

void ReportPresenter::show(const QString& reportPath, QWidget* windowParent) {
  const QString viewer = AppSettings::reportViewer();
  if (viewer.isEmpty()) {
    showInWindow(reportPath, QString(), windowParent);
    return;
  }
  // The parent window may be gone by the time the viewer ends.
  const QPointer<QWidget> parent(windowParent);
  // Runs after show has returned, so it holds copies of the path and viewer name. If the parent is
  // gone by then, the guarded pointer is null and a new window gets no parent.
  auto failed = [this, reportPath, viewer, parent](const QString& what) {
    showInWindow(reportPath,
                 QStringLiteral("The viewer %1 %2, so the report is shown here.").arg(viewer, what), parent);
  };
  QString reason;
  if (!services_.processes.startWatched(viewer, {reportPath}, this, failed, &reason)) {
    showInWindow(reportPath,
                 QStringLiteral("The viewer %1 could not be started (%2), so the report is shown here.")
                     .arg(viewer, reason),
                 windowParent);
  }
}

ReportWindow* ReportPresenter::window() const {
  return window_;
}

void ReportPresenter::showInWindow(const QString& reportPath, const QString& note, QWidget* windowParent) {
  // The parent counts only when the window is created. If Qt has destroyed the window along with
  // its parent, the pointer reads null and a fresh one is made.
  if (!window_) window_ = new ReportWindow(services_, windowParent);
  window_->showReport(reportPath, note);
}

}  // namespace quorlan
