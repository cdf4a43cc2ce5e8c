// "Annotations": what the picture writes and marks beside the flow net, and
// whether it is drawn smoothly (rules in forms/annotation_form.h). Each box is
// named after its field of AnnotationSettings ("contourLabels", ...,
// "smoothRendering"), the spacing field "labelEvery"; "showAll" and "showNone"
// tick or clear every item at once.
#pragma once

#include <vector>

#include "forms_qt/field_form_dialog.h"

class QCheckBox;

namespace quorlan {

class CAnnotationsDlg : public FieldFormDialog {
  Q_OBJECT

 public:
  CAnnotationsDlg(ProblemState& state, DialogProvider& dialogs, QWidget* parent = nullptr);

  // The boxes as the dialog shows them, with the spacing the state holds.
  AnnotationSettings boxes() const;

 protected:
  std::optional<FieldRefusal> confirm(const FieldTexts& texts) override;

 private:
  QCheckBox* addBox(const char* name);
  void showItems(bool on);

  std::vector<QCheckBox*> items_;  // every annotation item, in the order shown
  QCheckBox* contourLabels_ = nullptr;
  QCheckBox* wellMarkers_ = nullptr;
  QCheckBox* waterTable_ = nullptr;
  QCheckBox* hingePoints_ = nullptr;
  QCheckBox* layerConductivities_ = nullptr;
  QCheckBox* legend_ = nullptr;
  QCheckBox* scaleBar_ = nullptr;
  QCheckBox* axisTitles_ = nullptr;
  QCheckBox* smoothRendering_ = nullptr;
};

}  // namespace quorlan
