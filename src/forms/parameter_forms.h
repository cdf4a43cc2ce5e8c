// The kinds' parameter forms as data and rules, without widgets.
//
// A form opens with loadFormTexts, and its OK runs confirmForm: every field is
// converted in the form's order (the first that fails is reported with "Please
// enter a number." or "Please enter an integer for LABEL."), then each field is
// checked against its parameter's rule (model/parameters.h: "LABEL must be above
// 0."), then the grid size, the kind's checks across fields (the layers' total
// depth, the plan's maxima above its minima) and, last, the porosity (above 0, at
// most 1) and the sections' hydraulic conductivity (above 0); only then is
// anything written, in the form's own store order with its grid resize, the
// porosity and conductivity after the rest. A refusal leaves the state untouched.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "forms/form_fields.h"
#include "model/problem_kind.h"
#include "model/problem_state.h"

namespace quorlan {

// Each problem kind has its form, declared with the kind (model/problem_kind.h):
// a form is named by its kind.
using ParameterForm = ProblemKind;

// The form of a problem type; nothing for a type no kind has.
std::optional<ParameterForm> formForProblemType(int32_t problemType);

const char* formTitle(ParameterForm form);

// The fields in the order OK converts them.
const std::vector<FieldSpec>& formFields(ParameterForm form);

FieldTexts loadFormTexts(ParameterForm form, const ProblemState& state);

// Convert, check, store. Nothing when stored; otherwise the field to select and
// the message to show, with the state unchanged.
std::optional<FieldRefusal> confirmForm(ParameterForm form, const FieldTexts& texts, ProblemState& state);

// The grid sizes a calculation can handle: at least 2 each way, and no more nodes
// (counting the rows the solution adds) than the node limit.
std::optional<FieldRefusal> checkGridSize(ParameterForm form, int32_t nxNew, int32_t nzNew,
                                          const ProblemState& state);

// What OK says of a grid size that is not an integer: "Please enter an integer for Nx."
std::string integerRefusal(const std::string& label);

// The problem type form: -1 when no button is checked.
void storeProblemType(ProblemState& state, int32_t checkedButton);

}  // namespace quorlan
