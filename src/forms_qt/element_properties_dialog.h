// The properties of one plan element, opened by a double-click on it: the fields
// of its kind (forms/element_properties.h) with their units and What's This
// texts; OK converts and checks them all and stores them into the element of the
// given state, a refusal keeps the form open on the refused field.
#pragma once

#include "forms/element_editing.h"
#include "forms_qt/field_form_dialog.h"

class QComboBox;

namespace quorlan {

class CElementPropertiesDlg : public FieldFormDialog {
  Q_OBJECT

 public:
  CElementPropertiesDlg(ProblemState& state, const ElementRef& element, DialogProvider& dialogs,
                        QWidget* parent = nullptr);

  QComboBox* condition() const { return condition_; }

 protected:
  std::optional<FieldRefusal> confirm(const FieldTexts& texts) override;

 private:
  ElementRef element_;
  QComboBox* condition_ = nullptr;
};

}  // namespace quorlan
