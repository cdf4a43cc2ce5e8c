// The About box: the application icon, "QUORLAN  Version 1.0" and OK.
#pragma once

#include <QDialog>

namespace quorlan {

class CAboutDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutDialog(QWidget* parent = nullptr);
};

// The application icon and the document icon, from the bundled resources.
QIcon applicationIcon();
QIcon documentIcon();

}  // namespace quorlan
