// Where a written report is shown: in the viewer the settings name
// ("ReportViewer" in [Settings]), or in the program's own report window when none
// is named, when the viewer cannot be started, or when it ends with an error
// status. The window then says why it, and not the viewer, shows the report.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "app/app_seams.h"

class QWidget;

namespace quorlan {

class ReportWindow;

class ReportPresenter : public QObject {
  Q_OBJECT

 public:
  explicit ReportPresenter(AppServices& services, QObject* parent = nullptr);

  // `reportPath` has been written; `windowParent` owns the report window.
  void show(const QString& reportPath, QWidget* windowParent);

  // The report window, once it has been needed.
  ReportWindow* window() const;

 private:
  void showInWindow(const QString& reportPath, const QString& note, QWidget* windowParent);

  AppServices& services_;
  QPointer<ReportWindow> window_;
};

}  // namespace quorlan
