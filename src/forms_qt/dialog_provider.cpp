/*
 * Implements the provider with real Qt windows, each built on the stack and run modally until the
 * user closes it.
 */
#include "forms_qt/dialog_provider.h"

#include <QDialog>
#include <QFileDialog>

namespace quorlan {

int WidgetDialogProvider::exec(QDialog& dialog) {
  return dialog.exec();
}

QMessageBox::StandardButton WidgetDialogProvider::message(QWidget* parent, QMessageBox::Icon icon,
                                                          const QString& text,
                                                          QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, QStringLiteral("QUORLAN"), text, buttons, parent);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString WidgetDialogProvider::getOpenFileName(QWidget* parent, const OpenFileRequest& request) {
  QFileDialog dialog(parent, request.caption, request.directory);
  // Limits the choice to one file that exists, so the first selected entry is the whole answer.
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(request.filters);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

QString WidgetDialogProvider::getSaveFileName(QWidget* parent, const SaveFileRequest& request) {
  // Qt's own dialog: the desktop's native one may drop the default suffix.
  QFileDialog dialog(parent, request.caption);
  // Set ahead of the other properties, so that they apply to Qt's own dialog.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(request.filters);
  // With the suffix "bmp", a typed "net" comes back as "net.bmp"; a name that has an extension
  // keeps it.
  dialog.setDefaultSuffix(request.defaultSuffix);
  // The Qt option is the negative of the request's field, hence the inversion: confirmOverwrite
  // true leaves Qt's overwrite question on.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
  if (!request.proposedName.isEmpty()) dialog.selectFile(request.proposedName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

}  // namespace quorlan
