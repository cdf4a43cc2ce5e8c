// A DialogProvider that answers every dialog without a user, from a script, and
// records what the program asked:
//  - each modal dialog runs the next step given to then(), in the order the
//    dialogs open (a dialog opened from a step takes the step after it); with no
//    step left, a progress dialog runs to its end and any other is cancelled;
//  - each save or open dialog takes the next answer ("" is Cancel);
//  - message boxes are answered OK.
#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QProgressDialog>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "forms_qt/dialog_provider.h"

namespace quorlan::testing {

// Fields and buttons of a dialog, found by object name.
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

struct ShownMessage {
  QMessageBox::Icon icon;
  QString text;
  QString dialogTitle;  // the window the box was shown over
};

struct SaveAnswer {
  SaveAnswer(QString path, std::function<void()> whileOpen = {})
      : path(std::move(path)), whileOpen(std::move(whileOpen)) {}
  QString path;                     // "" is Cancel
  std::function<void()> whileOpen;  // runs while the dialog is "open", e.g. to change the state
};

class ScriptedDialogs : public DialogProvider {
 public:
  // A step that returns nothing fills fields and presses buttons; the dialog's
  // result is the answer, and a dialog the step leaves open (a refused field) is
  // then cancelled and noted in leftOpen. A step that returns an int answers with
  // it and leaves the dialog as it is.
  template <typename Step>
  void then(Step step) {
    if constexpr (std::is_void_v<std::invoke_result_t<Step&, QDialog&>>) {
      steps.push_back([this, step = std::move(step)](QDialog& dialog) mutable {
        bool finished = false;
        const auto watch =
            QObject::connect(&dialog, &QDialog::finished, &dialog, [&finished] { finished = true; });
        step(dialog);
        QObject::disconnect(watch);
        if (!finished) {
          leftOpen.push_back(dialog.windowTitle());
          dialog.reject();
        }
        return dialog.result();
      });
    } else {
      steps.push_back(std::move(step));
    }
  }

  // The next save dialog returns `path` after running `whileOpen`.
  void answerSave(const QString& path, std::function<void()> whileOpen = {}) {
    saveAnswers.emplace_back(path, std::move(whileOpen));
  }

  int exec(QDialog& dialog) override {
    execTitles.push_back(dialog.windowTitle());
    if (!steps.empty()) {
      auto step = std::move(steps.front());
      steps.pop_front();
      return step(dialog);
    }
    if (qobject_cast<QProgressDialog*>(&dialog)) return dialog.exec();
    unscripted = true;
    dialog.reject();
    return dialog.result();
  }

  QMessageBox::StandardButton message(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                      QMessageBox::StandardButtons) override {
    messages.push_back({icon, text, parent ? parent->window()->windowTitle() : QString()});
    return QMessageBox::Ok;
  }

  QString getOpenFileName(QWidget*, const OpenFileRequest& request) override {
    if (beforeOpenDialog) beforeOpenDialog();
    openRequests.push_back(request);
    if (openAnswers.empty()) return {};
    QString answer = std::move(openAnswers.front());
    openAnswers.pop_front();
    return answer;
  }

  QString getSaveFileName(QWidget*, const SaveFileRequest& request) override {
    saveRequests.push_back(request);
    if (saveAnswers.empty()) return {};
    SaveAnswer answer = std::move(saveAnswers.front());
    saveAnswers.pop_front();
    if (answer.whileOpen) answer.whileOpen();
    return answer.path;
  }

  QStringList messageTexts() const {
    QStringList texts;
    for (const ShownMessage& m : messages) texts.push_back(m.text);
    return texts;
  }

  std::deque<std::function<int(QDialog&)>> steps;
  std::deque<QString> openAnswers;  // "" cancels
  std::deque<SaveAnswer> saveAnswers;
  std::function<void()> beforeOpenDialog;  // e.g. to throw

  std::vector<QString> execTitles;  // every dialog opened
  std::vector<QString> leftOpen;    // dialogs a step left open (cancelled afterwards)
  bool unscripted = false;          // a dialog other than a progress dialog found no step
  std::vector<ShownMessage> messages;
  std::vector<OpenFileRequest> openRequests;
  std::vector<SaveFileRequest> saveRequests;
};

}  // namespace quorlan::testing
