/*
 * Shows the bundled guide in a non-modal dialog that loads a resource page and moves to a section
 * by URL fragment; closing only hides the window, so it can be shown again.
 */
#include "app/help_window.h"

#include <QDialogButtonBox>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace quorlan {

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent), browser_(new QTextBrowser(this)) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(QStringLiteral("QUORLAN Help"));
  setModal(false);
  browser_->setObjectName(QStringLiteral("guide"));
  browser_->setOpenExternalLinks(false);
  showSection(QString());
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(browser_);
  layout->addWidget(buttons);
  resize(640, 560);
}

void HelpWindow::showSection(const QString& section) {
  QUrl guide(QStringLiteral("qrc:/quorlan/help/guide.html"));
  // Section "wells" gives guide.html#wells; an empty one leaves the fragment off.
  if (!section.isEmpty()) guide.setFragment(section);
  browser_->setSource(guide);
}

HelpWindow* HelpWindow::openFrom(QWidget* dialog, const QString& section) {
  QWidget* owner = dialog->window();
  // A closed help window is still a child of the dialog and is found here, so each dialog keeps
  // one.
  auto* help = owner->findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
  if (help == nullptr) help = new HelpWindow(owner);
  help->showSection(section);
  help->show();
  help->raise();
  help->activateWindow();
  return help;
}

}  // namespace quorlan
