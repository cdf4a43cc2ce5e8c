// Help inside the program's dialogs: What's This on every field (also shown as
// its tooltip), the dialog's context-help button and Shift+F1 to ask for it, and
// F1 to open the user guide at the dialog's own section.
#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace quorlan {

// Opens the user guide at `section` for a dialog; `dialog` is where F1 was pressed.
using GuideOpener = std::function<void(QWidget* dialog, const QString& section)>;

// The application's way of opening the guide; until one is set, F1 in a dialog
// does nothing.
void setGuideOpener(GuideOpener opener);

// Gives every child widget of `dialog` that has a text for it (forms/field_help.h,
// found by the dialog's title and the widget's object name) its What's This and
// tooltip, and installs the context-help button, Shift+F1 and F1. Called once the
// dialog's widgets exist.
void explainDialog(QDialog& dialog);

// Only the context-help button, Shift+F1 and F1 at `guideSection`, for a dialog
// whose widgets carry their own texts.
void explainDialog(QDialog& dialog, const QString& guideSection);

}  // namespace quorlan
