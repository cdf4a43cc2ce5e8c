/*
 * Attaches help to a dialog: texts on its widgets, a What's This action and an F1 action that
 * calls one opener shared by the program.
 */
#include "forms_qt/dialog_help.h"

#include <QAction>
#include <QDialog>
#include <QWhatsThis>
#include <QWidget>

#include "forms/field_help.h"

namespace quorlan {

namespace {

// A function-local static is built on first use, so the opener can be set at any time during
// startup.
GuideOpener& guideOpener() {
  static GuideOpener opener;
  return opener;
}

}  // namespace

void setGuideOpener(GuideOpener opener) {
  guideOpener() = std::move(opener);
}

void explainDialog(QDialog& dialog, const QString& guideSection) {
  dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, true);

  // Shift+F1 (the dialog's own: the main window's shortcut does not reach into a
  // modal dialog), then a click, explains the item clicked.
  QAction* whatsThis = QWhatsThis::createAction(&dialog);
  whatsThis->setObjectName(QStringLiteral("whatsThis"));
  whatsThis->setShortcutContext(Qt::WindowShortcut);
  dialog.addAction(whatsThis);

  auto* guide = new QAction(QStringLiteral("Help"), &dialog);
  guide->setObjectName(QStringLiteral("guide"));
  guide->setShortcut(QKeySequence(Qt::Key_F1));
  guide->setShortcutContext(Qt::WindowShortcut);
  QObject::connect(guide, &QAction::triggered, &dialog, [&dialog, guideSection] {
    // The opener is looked up at each press, not when the dialog is built; an empty one tests
    // false and F1 does nothing.
    if (const GuideOpener& open = guideOpener()) open(&dialog, guideSection);
  });
  dialog.addAction(guide);
}

// The window title and the object names are the lookup keys, so both must be set before this call.
// Widgets without a name or without a text are passed over.
void explainDialog(QDialog& dialog) {
  const std::string title = dialog.windowTitle().toStdString();
  for (QWidget* widget : dialog.findChildren<QWidget*>()) {
    if (widget->objectName().isEmpty()) continue;
    const std::string text = fieldHelp(title, widget->objectName().toStdString());
    if (text.empty()) continue;
    const QString shown = QString::fromStdString(text);
    widget->setWhatsThis(shown);
    widget->setToolTip(shown);
  }
  explainDialog(dialog, QString::fromStdString(dialogGuideSection(title)));
}

}  // namespace quorlan
