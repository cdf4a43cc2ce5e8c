// The common body of every form with text fields: the fields by name, OK as the
// default button with Cancel beside it, and the OK rule. OK hands the texts to the
// form's Qt-free confirm step; a refusal shows its message through the dialog
// provider, puts the focus on the refused field with its whole text selected and
// keeps the form open. Cancel (or closing the window) stores nothing.
#pragma once

#include <QDialog>
#include <QString>
#include <map>
#include <optional>
#include <string>

#include "forms/form_fields.h"
#include "forms_qt/dialog_provider.h"
#include "model/problem_state.h"

class QDialogButtonBox;
class QLineEdit;

namespace quorlan {

class FieldFormDialog : public QDialog {
  Q_OBJECT

 public:
  // -1 while open, 1 once OK was pressed (even if a field was then refused), 0 after Cancel.
  int accepted() const { return accepted_; }

  QLineEdit* field(const std::string& name) const;
  void reject() override;

 protected:
  FieldFormDialog(const QString& title, ProblemState& state, DialogProvider& dialogs, QWidget* parent);

  // A text field whose object name is the problem-state field it edits.
  QLineEdit* makeField(const std::string& name);
  // OK as the default button, Cancel beside it; add it at the bottom of the layout.
  QDialogButtonBox* makeButtons();
  void showTexts(const FieldTexts& texts);
  FieldTexts texts() const;

  // Converts, checks and stores; a refusal names the field to select.
  virtual std::optional<FieldRefusal> confirm(const FieldTexts& texts) = 0;

  ProblemState& state_;
  DialogProvider& dialogs_;

 private:
  void onOk();

  std::map<std::string, QLineEdit*> fields_;
  int accepted_ = -1;
};

// Shows a refusal: the message box, then the field focused with its text selected.
void showRefusal(DialogProvider& dialogs, QWidget* parent, const QString& message, QWidget* field);

}  // namespace quorlan
