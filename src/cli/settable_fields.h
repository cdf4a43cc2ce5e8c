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
#include "model/problem_state.h"

namespace quorlan::cli {

enum class SettableKind {
  kReal,          // any single-precision value
  kRealTriple,    // three reals: layer 1 (top), 2, 3
  kConductivity,  // three reals above 0, one per layer
  kGridSize,      // nx, nz: an integer of at least 2, stored through resizeGrids
  kDisplayScale,  // a real above 0
};

struct SettableField {
  std::string_view name;
  SettableKind kind;
};

std::span<const SettableField> settableFields();
const SettableField* findSettableField(std::string_view name);

// The rule the values of a real or layer field break, as the words that follow
// the field's name ("must be above 0", "layer 2 must be above 0"), or nothing.
// --set and scripts both say it so.
std::optional<std::string> ruleBroken(const SettableField& field, const std::vector<float>& values);

// Reads "FIELD=VALUE"; on failure a message naming the field and what is wrong.
std::variant<FieldAssignment, std::string> parseAssignment(std::string_view text);

// Stores a real or real-triple assignment. Grid sizes go through applyGridSize.
void storeAssignment(const FieldAssignment& assignment, ProblemState& state);

// True for the display scales, which change only how the results are drawn.
bool isDisplayChoice(std::string_view field);

}  // namespace quorlan::cli
