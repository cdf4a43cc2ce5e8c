/*
 * Opens the problem and display forms as modal dialogs and then applies each command's changes to
 * the state's flags. The dialogs are built as well as run inside guardCommand, so a failure in a
 * constructor is handled like one during the run. The dialog for a problem's kind comes from a
 * table of functions generated from kinds/kind_list.h, where each listed kind must define its own
 * parameterDialog.
 */
#include "forms_qt/form_commands.h"

#include <array>
#include <memory>

#include "forms/command_flags.h"
#include "forms_qt/annotations_dialog.h"
#include "forms_qt/command_guard.h"
#include "forms_qt/display_dialogs.h"
#include "forms_qt/general_section_dialog.h"
#include "forms_qt/parameter_dialogs.h"
#include "model/problem_kind.h"

namespace quorlan {

// Each kind's dialog, opened from its folder (src/kinds/<kind>/forms_qt/).
#define QUORLAN_KIND(name, storedType)                                                             \
  namespace kinds::name {                                                                          \
  std::unique_ptr<ParameterFormDialog> parameterDialog(ProblemState& state, DialogProvider& dialogs, \
                                                       QWidget* parent);                           \
  }
#include "kinds/kind_list.h"
#undef QUORLAN_KIND

namespace {

// The dialog of the problem's kind, or nullptr for a type no kind has.
std::unique_ptr<ParameterFormDialog> kindDialog(ProblemState& state, DialogProvider& dialogs,
                                                QWidget* parent) {
  using Opener = std::unique_ptr<ParameterFormDialog> (*)(ProblemState&, DialogProvider&, QWidget*);
  // The openers stand in the order of kind_list.h and are picked by the value of ParameterForm, so
  // that enumeration must follow the same order.
  static constexpr std::array<Opener, kProblemKindCount> kOpeners{
#define QUORLAN_KIND(name, storedType) kinds::name::parameterDialog,
#include "kinds/kind_list.h"
#undef QUORLAN_KIND
  };
  // The stored type is translated before it is used as an index, so a type without a form returns
  // here and never reaches the table.
  const std::optional<ParameterForm> form = formForProblemType(state.problem.problemType);
  if (!form) return nullptr;
  return kOpeners[static_cast<size_t>(*form)](state, dialogs, parent);
}

// Works for any dialog constructed from state, dialogs and parent. The result starts as false, so
// a dialog that fails before it is accepted counts as cancelled.
template <typename Dialog>
bool runDialog(ProblemState& state, DialogProvider& dialogs, QWidget* parent) {
  bool confirmed = false;
  guardCommand(dialogs, parent, [&] {
    Dialog dialog(state, dialogs, parent);
    confirmed = dialogs.exec(dialog) == QDialog::Accepted;
  });
  return confirmed;
}

// What a table or count form opened from a parameter form can change.
struct TableStores {
  // Takes copies, not references, because the forms opened from the dialog write to the same state
  // that changedIn later compares with them.
  explicit TableStores(const ProblemState& state) : problem(state.problem), fileOnly(state.fileOnly) {}
  bool changedIn(const ProblemState& state) const {
    return !(state.problem == problem) || !(state.fileOnly == fileOnly);
  }
  ProblemDefinition problem;
  FileOnlyFields fileOnly;
};

}  // namespace

void OnOptions(ProblemState& state, DialogProvider& dialogs, QWidget* parent) {
  const bool confirmed = runDialog<COptionsDlg>(state, dialogs, parent);
  // No comparison is made for this form: the false says that nothing but its own OK can have
  // changed the problem.
  afterParameterForm(state, confirmed, false);
}

void OnInput(ProblemState& state, DialogProvider& dialogs, QWidget* parent) {
  // Must be taken before the dialog opens, as a table form may store its changes even if the
  // parameter form is then cancelled.
  const TableStores before(state);
  // A type without a form opens nothing and, as ever, clears the results.
  bool confirmed = true;
  guardCommand(dialogs, parent, [&] {
    if (auto dialog = kindDialog(state, dialogs, parent))
      confirmed = dialogs.exec(*dialog) == QDialog::Accepted;
  });
  afterParameterForm(state, confirmed, before.changedIn(state));
}

void OnScale(ProblemState& state, DialogProvider& dialogs, QWidget* parent) {
  runDialog<CScaleDlg>(state, dialogs, parent);
}

void OnDisplay(ProblemState& state, DialogProvider& dialogs, QWidget* parent) {
  runDialog<CDisplayDlg>(state, dialogs, parent);
}

void OnContours(ProblemState& state, DialogProvider& dialogs, QWidget* parent) {
  runDialog<CContoursDlg>(state, dialogs, parent);
  // Runs whatever runDialog returned, so Cancel sets the flags too.
  setContoursFlags(state);
}

std::optional<AnnotationSettings> OnAnnotations(ProblemState& state, DialogProvider& dialogs,
                                                QWidget* parent) {
  std::optional<AnnotationSettings> chosen;
  guardCommand(dialogs, parent, [&] {
    // On acceptance the choices are read back from the state, where the dialog has put them by
    // then.
    CAnnotationsDlg dialog(state, dialogs, parent);
    // OK stores only once every field converted; a refusal leaves the dialog open.
    if (dialogs.exec(dialog) == QDialog::Accepted) chosen = state.display.annotations;
  });
  return chosen;
}

}  // namespace quorlan
