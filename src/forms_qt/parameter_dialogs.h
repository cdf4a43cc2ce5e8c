// The problem type form and the four parameter forms (the general section's is
// forms_qt/general_section_dialog.h). Each opens with the values of
// the problem state and stores them only on a confirmed OK (see forms/parameter_forms.h).
// The three-layer and wells forms open their tables through the same dialog provider;
// what a table stores stays stored when the form is then cancelled.
#pragma once

#include <QDialog>

#include "forms/parameter_forms.h"
#include "forms_qt/field_form_dialog.h"

class QButtonGroup;
class QGridLayout;
class QPushButton;

namespace quorlan {

// "Quorlan Options": one radio button per problem type.
class COptionsDlg : public QDialog {
  Q_OBJECT

 public:
  COptionsDlg(ProblemState& state, DialogProvider& dialogs, QWidget* parent = nullptr);
  int accepted() const { return accepted_; }
  void reject() override;

 private:
  void onOk();

  ProblemState& state_;
  QButtonGroup* buttons_;
  int accepted_ = -1;
};

class ParameterFormDialog : public FieldFormDialog {
  Q_OBJECT

 public:
  ParameterForm form() const { return form_; }

 protected:
  ParameterFormDialog(ParameterForm form, ProblemState& state, DialogProvider& dialogs, QWidget* parent);
  std::optional<FieldRefusal> confirm(const FieldTexts& texts) override;

  // A label followed by its field, at (row, column) of the grid.
  void addLabelled(QGridLayout* grid, int row, int column, const char* label, const std::string& name);
  // Shows the state's values and ends the layout with OK and Cancel.
  void finish(QGridLayout* grid, int nextRow);

 private:
  ParameterForm form_;
};

// "Single Flow System".
class CSingleFlowDlg : public ParameterFormDialog {
  Q_OBJECT

 public:
  CSingleFlowDlg(ProblemState& state, DialogProvider& dialogs, QWidget* parent = nullptr);
};

// "Multiple Flow System".
class CMultipleFlowDlg : public ParameterFormDialog {
  Q_OBJECT

 public:
  CMultipleFlowDlg(ProblemState& state, DialogProvider& dialogs, QWidget* parent = nullptr);
};

// "Multiple flow systems in three-layers", with "Slope Specification".
class CLayeredFlowDlg : public ParameterFormDialog {
  Q_OBJECT

 public:
  CLayeredFlowDlg(ProblemState& state, DialogProvider& dialogs, QWidget* parent = nullptr);

 private:
  void openSlopeTable();
};

// "Wells in an uniform flow", with "Wells specification".
class CWellsFlowDlg : public ParameterFormDialog {
  Q_OBJECT

 public:
  CWellsFlowDlg(ProblemState& state, DialogProvider& dialogs, QWidget* parent = nullptr);

 private:
  void openWellTable();
};

}  // namespace quorlan
