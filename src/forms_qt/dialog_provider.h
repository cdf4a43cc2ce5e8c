// The one seam through which every modal dialog, file dialog and message box of
// the program opens, so tests answer them without a user.
//
// The application uses WidgetDialogProvider (real modal windows). Tests install a
// provider of their own that fills fields, presses OK or Cancel, picks file names
// and records messages.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

namespace quorlan {

// What a save dialog needs to know beyond its caption.
struct SaveFileRequest {
  QString caption;
  QString proposedName;     // file name or path shown at first
  QStringList filters;      // e.g. "BMP Files (*.bmp)"
  QString defaultSuffix;    // appended to a name typed without extension ("" for none)
  bool confirmOverwrite = true;
};

struct OpenFileRequest {
  QString caption;
  QString directory;
  QStringList filters;
};

class DialogProvider {
 public:
  virtual ~DialogProvider() = default;

  // Runs a modal dialog to its end; returns QDialog::Accepted or QDialog::Rejected.
  // A test provider may fill the dialog's widgets and call accept()/reject() itself.
  virtual int exec(QDialog& dialog) = 0;

  // A message box titled "QUORLAN". Returns the button pressed.
  virtual QMessageBox::StandardButton message(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                              QMessageBox::StandardButtons buttons = QMessageBox::Ok) = 0;

  // Empty result: cancelled.
  virtual QString getOpenFileName(QWidget* parent, const OpenFileRequest& request) = 0;
  virtual QString getSaveFileName(QWidget* parent, const SaveFileRequest& request) = 0;
};

// Real modal windows.
class WidgetDialogProvider : public DialogProvider {
 public:
  int exec(QDialog& dialog) override;
  QMessageBox::StandardButton message(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                      QMessageBox::StandardButtons buttons = QMessageBox::Ok) override;
  QString getOpenFileName(QWidget* parent, const OpenFileRequest& request) override;
  QString getSaveFileName(QWidget* parent, const SaveFileRequest& request) override;
};

}  // namespace quorlan
