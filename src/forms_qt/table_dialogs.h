// The wells and slope tables and their count forms. A table writes straight into
// the problem state on its own OK (every cell read back, see forms/table_store.h);
// the count button opens the count form and then fills the table again from the
// state, whatever the count form's outcome, so unconfirmed cell edits are lost.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "forms/table_store.h"
#include "forms_qt/dialog_provider.h"
#include "forms_qt/editable_grid.h"
#include "forms_qt/field_form_dialog.h"

class QPushButton;

namespace quorlan {

class TableDialog : public QDialog {
  Q_OBJECT

 public:
  int accepted() const { return accepted_; }
  CEditableGrid* grid() const { return grid_; }
  QPushButton* countButton() const { return countButton_; }
  const std::vector<std::string>& cellTexts() const { return cellTexts_; }
  void reject() override;

 protected:
  TableDialog(TableKind kind, const char* countLabel, ProblemState& state, DialogProvider& dialogs,
              QWidget* parent);

 private:
  void fill();
  void onCount();
  void onOk();

  TableKind kind_;
  ProblemState& state_;
  DialogProvider& dialogs_;
  QPushButton* countButton_;
  CEditableGrid* grid_;
  std::vector<std::string> cellTexts_;
  int accepted_ = -1;
};

// "Well Information": X, Y and Rate of every well.
class CWellTableDlg : public TableDialog {
  Q_OBJECT

 public:
  CWellTableDlg(ProblemState& state, DialogProvider& dialogs, QWidget* parent = nullptr);
};

// "Slope specification": x and c of every water-table segment.
class CSlopeTableDlg : public TableDialog {
  Q_OBJECT

 public:
  CSlopeTableDlg(ProblemState& state, DialogProvider& dialogs, QWidget* parent = nullptr);
};

class CountDialog : public FieldFormDialog {
  Q_OBJECT

 protected:
  CountDialog(TableKind kind, const char* title, const char* label, ProblemState& state,
              DialogProvider& dialogs, QWidget* parent);
  std::optional<FieldRefusal> confirm(const FieldTexts& texts) override;

 private:
  TableKind kind_;
};

// "No. of wells".
class CWellCountDlg : public CountDialog {
  Q_OBJECT

 public:
  CWellCountDlg(ProblemState& state, DialogProvider& dialogs, QWidget* parent = nullptr);
};

// "Number slopes".
class CSlopeCountDlg : public CountDialog {
  Q_OBJECT

 public:
  CSlopeCountDlg(ProblemState& state, DialogProvider& dialogs, QWidget* parent = nullptr);
};

}  // namespace quorlan
