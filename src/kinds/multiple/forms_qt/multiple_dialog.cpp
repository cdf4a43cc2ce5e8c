// The kind's parameter form as the window opens it.
#include <memory>

#include "forms_qt/parameter_dialogs.h"

namespace quorlan::kinds::multiple {

std::unique_ptr<ParameterFormDialog> parameterDialog(ProblemState& state, DialogProvider& dialogs,
                                                     QWidget* parent) {
  return std::make_unique<CMultipleFlowDlg>(state, dialogs, parent);
}

}  // namespace quorlan::kinds::multiple
