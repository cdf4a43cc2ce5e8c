#include "forms_qt/form_commands.h"

#include <memory>

#include "forms/command_flags.h"
#include "forms_qt/annotations_dialog.h"
#include "forms_qt/command_guard.h"
#include "forms_qt/display_dialogs.h"
#include "forms_qt/parameter_dialogs.h"

namespace quorlan {

namespace {

std::unique_ptr<ParameterFormDialog> parameterDialog(ProblemState& state, DialogProvider& dialogs,
                                                     QWidget* parent) {
  const std::optional<ParameterForm> form = formForProblemType(state.problem.problemType);
  if (!form) return nullptr;
  switch (*form) {
    case ParameterForm::SingleFlow:
      return std::make_unique<CSingleFlowDlg>(state, dialogs, parent);
    case ParameterForm::MultipleFlow:
      return std::make_unique<CMultipleFlowDlg>(state, dialogs, parent);
    case ParameterForm::LayeredFlow:
      return std::make_unique<CLayeredFlowDlg>(state, dialogs, parent);
    case ParameterForm::WellsFlow:
      return std::make_unique<CWellsFlowDlg>(state, dialogs, parent);
  }
  return nullptr;
}

template <typename Dialog>
void runDialog(ProblemState& state, DialogProvider& dialogs, QWidget* parent) {
  guardCommand(dialogs, parent, [&] {
    Dialog dialog(state, dialogs, parent);
    dialogs.exec(dialog);
  });
}

}  // namespace

void OnOptions(ProblemState& state, DialogProvider& dialogs, QWidget* parent) {
  runDialog<COptionsDlg>(state, dialogs, parent);
  clearResultFlags(state);
}

void OnInput(ProblemState& state, DialogProvider& dialogs, QWidget* parent) {
  guardCommand(dialogs, parent, [&] {
    if (auto dialog = parameterDialog(state, dialogs, parent)) dialogs.exec(*dialog);
  });
  clearResultFlags(state);
}

void OnScale(ProblemState& state, DialogProvider& dialogs, QWidget* parent) {
  runDialog<CScaleDlg>(state, dialogs, parent);
}

void OnDisplay(ProblemState& state, DialogProvider& dialogs, QWidget* parent) {
  runDialog<CDisplayDlg>(state, dialogs, parent);
}

void OnContours(ProblemState& state, DialogProvider& dialogs, QWidget* parent) {
  runDialog<CContoursDlg>(state, dialogs, parent);
  setContoursFlags(state);
}

std::optional<AnnotationSettings> OnAnnotations(ProblemState& state, DialogProvider& dialogs,
                                                QWidget* parent) {
  std::optional<AnnotationSettings> chosen;
  guardCommand(dialogs, parent, [&] {
    CAnnotationsDlg dialog(state, dialogs, parent);
    // OK stores only once every field converted; a refusal leaves the dialog open.
    if (dialogs.exec(dialog) == QDialog::Accepted) chosen = state.display.annotations;
  });
  return chosen;
}

}  // namespace quorlan
