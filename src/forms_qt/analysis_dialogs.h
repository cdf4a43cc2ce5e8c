// "Pathlines" and "Capture zones": the analysis settings a document keeps (rules
// in forms/analysis_forms.h). Each works on the state it is given and stores into
// its `analysis` only on a confirmed OK.
//
// Pathlines: the radio buttons "clickedPoints" and, as the problem offers it,
// "waterTable" (sections) or "aroundWells" (plan); the fields "startCount",
// "markerInterval" and "timeLimit"; "clearPathlines", which clears every start at
// once and closes the dialog as accepted (cleared() tells).
// Capture zones: the box "captureZones", the field "isochrones" and the unit
// "isochroneDays" or "isochroneYears"; a change of unit shows the same times in
// the other unit.
#pragma once

#include "forms/analysis_forms.h"
#include "forms_qt/field_form_dialog.h"

class QCheckBox;
class QRadioButton;

namespace quorlan {

class CPathlinesDlg : public FieldFormDialog {
  Q_OBJECT

 public:
  CPathlinesDlg(ProblemState& state, DialogProvider& dialogs, QWidget* parent = nullptr);

  AnalysisSettings::StartMode mode() const;
  bool cleared() const { return cleared_; }

 protected:
  std::optional<FieldRefusal> confirm(const FieldTexts& texts) override;

 private:
  void clear();

  QRadioButton* clickedOnly_ = nullptr;
  QRadioButton* automatic_ = nullptr;  // none for a problem without a solution
  std::optional<AnalysisSettings::StartMode> automaticMode_;
  bool cleared_ = false;
};

class CCaptureZonesDlg : public FieldFormDialog {
  Q_OBJECT

 public:
  // The isochrones show in `unit` at first.
  CCaptureZonesDlg(ProblemState& state, DialogProvider& dialogs, QWidget* parent = nullptr,
                   TimeUnit unit = TimeUnit::days);

  TimeUnit unit() const;

 protected:
  std::optional<FieldRefusal> confirm(const FieldTexts& texts) override;

 private:
  void unitChanged();
  void showInUnit();

  QCheckBox* steady_ = nullptr;
  QRadioButton* days_ = nullptr;
  QRadioButton* years_ = nullptr;
  TimeUnit shownUnit_ = TimeUnit::days;
};

}  // namespace quorlan
