// The kind's parameter form as the window opens it.
#include <memory>

#include "forms_qt/general_section_dialog.h"

namespace quorlan::kinds::general {

std::unique_ptr<ParameterFormDialog> parameterDialog(ProblemState& state, DialogProvider& dialogs,
                                                     QWidget* parent) {
  return std::make_unique<CGeneralSectionDlg>(state, dialogs, parent);
}

}  // namespace quorlan::kinds::general
