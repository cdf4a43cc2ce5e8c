// The four parameter forms as data and rules, without widgets.
//
// A form opens with loadFormTexts, and its OK runs confirmForm: every field is
// converted in the form's order (the first that fails is reported with "Please
// enter a number." or "Please enter an integer."), then the layers' conductivities
// (each must be above 0), the grid size, the layers' total depth and, last, the
// porosity (above 0, at most 1) and the sections' hydraulic conductivity (above
// 0) are checked, and only then is anything written, in the form's own store
// order with its grid resize, the porosity and conductivity after the rest. A
// refusal leaves the state untouched.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "forms/form_fields.h"
#include "model/problem_state.h"

namespace quorlan {

// One per problem kind, numbered as the kinds.
enum class ParameterForm : int32_t { SingleFlow = 0, MultipleFlow = 1, LayeredFlow = 2, WellsFlow = 3 };

// The form of a problem type; nothing for a type outside 0 to 3.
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

// The problem type form: -1 when no button is checked.
void storeProblemType(ProblemState& state, int32_t checkedButton);

}  // namespace quorlan
