// The document's commands that open the problem and display-settings forms.
//
// Each runs its modal dialog through `dialogs` on `state` (the document hands in
// a copy and makes what it returns one undoable change), stores into it when the
// user confirms, and applies the command's flag changes:
//  - OnOptions and OnInput clear plotReady[0] and plotReady[2] after OK, and after
//    Cancel only when a table or count form opened from the form changed the
//    problem (see afterParameterForm);
//  - OnContours sets plotReady[0], plotReady[2], plotShow[0] and plotShow[3] to 1,
//    whatever the outcome.
// The caller repaints afterwards. No exception escapes: a failure is shown in a
// message box through `dialogs`.
#pragma once

#include <optional>

#include "forms_qt/dialog_provider.h"
#include "model/problem_state.h"

class QWidget;

namespace quorlan {

void OnOptions(ProblemState& state, DialogProvider& dialogs, QWidget* parent);
void OnInput(ProblemState& state, DialogProvider& dialogs, QWidget* parent);
void OnScale(ProblemState& state, DialogProvider& dialogs, QWidget* parent);
void OnDisplay(ProblemState& state, DialogProvider& dialogs, QWidget* parent);
void OnContours(ProblemState& state, DialogProvider& dialogs, QWidget* parent);
// "Annotations": OK stores the dialog's choices into state.display.annotations and
// returns them (so they can become the defaults for new documents); Cancel, or a
// spacing the dialog refused, returns nothing and changes nothing.
std::optional<AnnotationSettings> OnAnnotations(ProblemState& state, DialogProvider& dialogs,
                                                QWidget* parent);

}  // namespace quorlan
