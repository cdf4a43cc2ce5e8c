// The parameters that --set may change: those a parameter form edits, by their
// field names, and the two display scales. Counts, results, extremes and levels
// are not among them, since setting them would break the state's invariants.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/batch_plan.h"
#include "model/parameters.h"
#include "model/problem_state.h"

namespace quorlan::cli {

// A settable field is a parameter of model/parameters.h: its value kind, rule and
// words are the ones every front uses.
using SettableField = Parameter;

std::span<const SettableField> settableFields();
const SettableField* findSettableField(std::string_view name);

// Reads "FIELD=VALUE"; on failure a message naming the field and what is wrong.
std::variant<FieldAssignment, std::string> parseAssignment(std::string_view text);

// Stores a real or real-triple assignment. Grid sizes go through applyGridSize.
void storeAssignment(const FieldAssignment& assignment, ProblemState& state);

// True for the display scales, which change only how the results are drawn.
bool isDisplayChoice(std::string_view field);

}  // namespace quorlan::cli
