// The small editor a double-click on a well opens: its rate, refused with
// "Please enter a number." when the text is not one.
#pragma once

#include "forms_qt/field_form_dialog.h"

namespace quorlan {

// "Well Rate", with "Rate of Well 2" beside its field; OK stores the rate into that
// well of `state`.
class CWellRateDlg : public FieldFormDialog {
  Q_OBJECT

 public:
  CWellRateDlg(ProblemState& state, int32_t well, DialogProvider& dialogs, QWidget* parent = nullptr);

 protected:
  std::optional<FieldRefusal> confirm(const FieldTexts& texts) override;

 private:
  int32_t well_;
};

}  // namespace quorlan
