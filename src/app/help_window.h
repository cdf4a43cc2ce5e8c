// The user guide bundled with the program, in a window of its own.
#pragma once

#include <QDialog>

class QTextBrowser;

namespace quorlan {

class HelpWindow : public QDialog {
  Q_OBJECT

 public:
  explicit HelpWindow(QWidget* parent = nullptr);
  QTextBrowser* browser() const { return browser_; }

  // Shows the guide at the section with this anchor ("" for its top).
  void showSection(const QString& section);
  // The guide for a dialog, in a window of the dialog's own, so that it can be
  // read and scrolled while the modal dialog is open; one such window a dialog.
  static HelpWindow* openFrom(QWidget* dialog, const QString& section);

 private:
  QTextBrowser* browser_;
};

}  // namespace quorlan
