/*
 * Lays out the icon, the version text and the OK button in one row, and supplies the application
 * and document icons from the bundled resources.
 */
#include "app/about_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms_qt/dialog_help.h"

namespace quorlan {

QIcon applicationIcon() {
  return QIcon(QStringLiteral(":/quorlan/icons/quorlan.svg"));
}
QIcon documentIcon() {
  return QIcon(QStringLiteral(":/quorlan/icons/quorlan-document.svg"));
}

CAboutDialog::CAboutDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CAboutDialog"));
  setWindowTitle(QStringLiteral("About QUORLAN"));

  auto* icon = new QLabel(this);
  icon->setObjectName(QStringLiteral("icon"));
  icon->setPixmap(applicationIcon().pixmap(32, 32));
  auto* text = new QLabel(QStringLiteral("QUORLAN  Version 1.0"), this);
  text->setObjectName(QStringLiteral("version"));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* row = new QHBoxLayout;
  row->addWidget(icon);
  row->addSpacing(12);
  // The stretch of 1 gives the text any spare width, so the button stays at the far end of the
  // row.
  row->addWidget(text, 1);
  row->addWidget(buttons);
  // The row is made without a parent; setLayout() hands it to the dialog, which already owns the
  // widgets and deletes them with itself.
  setLayout(row);
  explainDialog(*this, QString());
}

}  // namespace quorlan
