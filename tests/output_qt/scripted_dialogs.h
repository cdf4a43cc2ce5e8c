// A DialogProvider for the picture command tests: answers save dialogs from a
// script, records every request and message, and can run a step while a dialog
// is "open" (to change the state between drawing and saving).
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

#include "forms_qt/dialog_provider.h"

namespace quorlan::testing {

class ScriptedDialogs : public DialogProvider {
 public:
  // The next save dialog returns `path` ("" is Cancel) after running `whileOpen`.
  void answerSave(const QString& path, std::function<void()> whileOpen = {}) {
    answers_.push_back(Answer{path, std::move(whileOpen)});
  }

  int exec(QDialog&) override { return 0; }
  QMessageBox::StandardButton message(QWidget*, QMessageBox::Icon, const QString& text,
                                      QMessageBox::StandardButtons) override {
    messages.push_back(text);
    return QMessageBox::Ok;
  }
  QString getOpenFileName(QWidget*, const OpenFileRequest&) override { return {}; }
  QString getSaveFileName(QWidget*, const SaveFileRequest& request) override {
    saveRequests.push_back(request);
    if (answers_.empty()) return {};
    Answer answer = answers_.front();
    answers_.pop_front();
    if (answer.whileOpen) answer.whileOpen();
    return answer.path;
  }

  std::vector<SaveFileRequest> saveRequests;
  QStringList messages;

 private:
  struct Answer {
    QString path;
    std::function<void()> whileOpen;
  };
  std::deque<Answer> answers_;
};

}  // namespace quorlan::testing
