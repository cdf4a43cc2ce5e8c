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

 private:
  QTextBrowser* browser_;
};

}  // namespace quorlan
