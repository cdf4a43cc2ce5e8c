// The scripted dialogs, answering the message boxes that ask a question: the
// save prompt ("Save changes to <title>?") and the recovery offer.
#pragma once

#include <deque>
#include <vector>

#include "support/scripted_dialogs.h"

namespace quorlan::testing {

class AnsweringDialogs : public ScriptedDialogs {
 public:
  QMessageBox::StandardButton message(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                      QMessageBox::StandardButtons buttons) override {
    ScriptedDialogs::message(parent, icon, text, buttons);
    if (buttons == (QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel)) prompts.push_back(text);
    if (messageAnswers.empty()) return QMessageBox::Ok;  // a prompt takes it as Cancel
    const QMessageBox::StandardButton answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
  }

  // The answers of the next message boxes, in order; without one, a box answers Ok.
  std::deque<QMessageBox::StandardButton> messageAnswers;
  std::vector<QString> prompts;  // every "Save changes to ...?" asked, with Save, Discard and Cancel
};

}  // namespace quorlan::testing
