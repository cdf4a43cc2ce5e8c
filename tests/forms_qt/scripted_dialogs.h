// A dialog provider that answers dialogs without a user: each dialog opened runs
// the next scripted step, which fills fields by object name and presses OK or
// Cancel. Message boxes are recorded.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "forms_qt/dialog_provider.h"

namespace quorlan::testing {

inline QLineEdit* lineEdit(QDialog& dialog, const char* name) {
  return dialog.findChild<QLineEdit*>(QString::fromUtf8(name));
}

inline void setText(QDialog& dialog, const char* name, const char* text) {
  QLineEdit* edit = lineEdit(dialog, name);
  if (edit == nullptr) throw std::runtime_error(std::string("no field ") + name);
  edit->setText(QString::fromUtf8(text));
}

inline void click(QDialog& dialog, const char* name) {
  auto* button = dialog.findChild<QAbstractButton*>(QString::fromUtf8(name));
  if (button == nullptr) throw std::runtime_error(std::string("no button ") + name);
  button->click();
}

inline void pressOk(QDialog& dialog) {
  click(dialog, "ok");
}
inline void pressCancel(QDialog& dialog) {
  click(dialog, "cancel");
}

struct RecordedMessage {
  QMessageBox::Icon icon;
  QString text;
  QString dialogTitle;   // the window the box was shown over
  QString focusedField;  // object name of the focus widget of that window, after the step
};

class ScriptedDialogs : public DialogProvider {
 public:
  using Step = std::function<void(QDialog&)>;

  // Each step runs for one dialog, in the order the dialogs open.
  void then(Step step) { steps.push_back(std::move(step)); }

  int exec(QDialog& dialog) override {
    titles.push_back(dialog.windowTitle());
    if (steps.empty()) {
      unscripted = true;
      dialog.reject();
      return dialog.result();
    }
    Step step = std::move(steps.front());
    steps.pop_front();
    bool finished = false;
    QObject::connect(&dialog, &QDialog::finished, &dialog, [&finished] { finished = true; });
    step(dialog);
    if (!finished) {
      leftOpen.push_back(dialog.windowTitle());
      dialog.reject();
    }
    return dialog.result();
  }

  QMessageBox::StandardButton message(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                      QMessageBox::StandardButtons) override {
    messages.push_back({icon, text, parent ? parent->window()->windowTitle() : QString(), {}});
    return QMessageBox::Ok;
  }

  QString getOpenFileName(QWidget*, const OpenFileRequest&) override { return {}; }
  QString getSaveFileName(QWidget*, const SaveFileRequest&) override { return {}; }

  std::deque<Step> steps;
  std::vector<QString> titles;    // every dialog opened
  std::vector<QString> leftOpen;  // dialogs a step left open (closed with Cancel afterwards)
  std::vector<RecordedMessage> messages;
  bool unscripted = false;
};

}  // namespace quorlan::testing
