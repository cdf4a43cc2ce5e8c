// Every number a user gives the problem, each declared once: its name (the
// state's field, --set's name; scripts use its snake case), what kind of value it
// is, the rule its values keep with the words that say a value breaks it, and
// where the document keeps it (a script's help is made from these and the forms'). The forms, --set,
// the Python module and the document reader all check a value against the same
// declaration, so a rule is written once and every front refuses alike.
//
// How a kind's form shows a parameter (label, help, unit) belongs to the kind:
// see model/problem_kind.h and the kinds' folders.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/problem_state.h"

namespace quorlan {

enum class ParameterValue {
  real,      // one single-precision value
  layers,    // three reals, layer 1 (top), 2, 3, reached as "name[k]"
  gridSize,  // nx, nz: an integer, stored through resizeGrids
};

enum class ValueRule {
  finite,     // any single-precision value
  aboveZero,  // thicknesses, lengths, conductivities and scales
  porosity,   // above 0 and at most 1
  gridSize,   // from 2 to half the node cap (limits.h)
};

// Which part of the state holds it: the problem's parameters, or how the results
// are drawn.
enum class ParameterPart { problem, display };

struct Parameter {
  std::string_view name;
  ParameterValue value;
  ValueRule rule;
  ParameterPart part = ParameterPart::problem;
  // The extension block's entry that keeps it, "" when one of the records does.
  std::string_view extension = {};
};

// Every parameter, in the order --set lists them.
std::span<const Parameter> parameters();
const Parameter* parameterNamed(std::string_view name);

// The words that follow the parameter's name when `value` breaks its rule
// ("must be above 0", "must be above 0 and at most 1"), or nothing. `layer` (0 to
// 2) names the layer of a layer list: "layer 2 must be above 0".
std::optional<std::string> ruleBroken(const Parameter& parameter, double value, int layer = -1);
// The first value of a whole list (one value, or three layers) that breaks it.
std::optional<std::string> ruleBroken(const Parameter& parameter, std::span<const float> values);

// The first problem parameter whose stored value breaks its rule, as
// "name must be ..., got VALUE", or nothing. The document reader refuses such a
// document, and saving one is refused with these words.
std::optional<std::string> brokenParameter(const ProblemState& state);

}  // namespace quorlan
