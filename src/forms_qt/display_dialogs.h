// The Scale, Display Options and Contours dialogs (rules in forms/display_settings.h).
#pragma once

#include <QDialog>

#include "forms/display_settings.h"
#include "forms_qt/field_form_dialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace quorlan {

// "Scale": "Y display scale", "Z display scale".
class CScaleDlg : public FieldFormDialog {
  Q_OBJECT

 public:
  CScaleDlg(ProblemState& state, DialogProvider& dialogs, QWidget* parent = nullptr);

 protected:
  std::optional<FieldRefusal> confirm(const FieldTexts& texts) override;
};

// "Display Options": three check boxes, named after the plotShow entry they edit,
// "equalDischarge" for the layered problem's streamlines of equal discharge,
// "transformedSection" for the general section's transformed section, and
// "ageContours", the sections' age contours (forms/age_contours_text.h); a
// refused age keeps the dialog open with a message.
class CDisplayDlg : public QDialog {
  Q_OBJECT

 public:
  CDisplayDlg(ProblemState& state, DialogProvider& dialogs, QWidget* parent = nullptr);
  int accepted() const { return accepted_; }
  void reject() override;

 private:
  void onOk();

  ProblemState& state_;
  DialogProvider& dialogs_;
  QCheckBox* labels_;
  QCheckBox* headLines_;
  QCheckBox* streamLines_;
  QCheckBox* equalDischarge_;
  QCheckBox* transformedSection_;
  QLineEdit* ageContours_ = nullptr;  // the sections' age contours (AnalysisSettings::ageContours)
  int accepted_ = -1;
};

// "Contours": the data extremes and the contour bounds and interval of each field.
class CContoursDlg : public FieldFormDialog {
  Q_OBJECT

 public:
  CContoursDlg(ProblemState& state, DialogProvider& dialogs, QWidget* parent = nullptr);

 protected:
  std::optional<FieldRefusal> confirm(const FieldTexts& texts) override;
};

}  // namespace quorlan
