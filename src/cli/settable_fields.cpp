/*
 * Turns the text of a --set option into a checked assignment, and writes such an assignment into a
 * problem state. The two steps are separate: parseAssignment looks the name up in the shared
 * parameter table, reads the value by its kind and tests the field's rule without touching a
 * state, and storeAssignment does not test that rule again.
 */
#include "cli/settable_fields.h"

#include <algorithm>
#include <array>

#include "cli/option_numbers.h"
#include "forms/field_text.h"
#include "model/named_fields.h"

namespace quorlan::cli {

namespace {

// Fields of the state that exist but are not set with --set, with where to go instead.
struct OtherField {
  std::string_view name;
  std::string_view hint;
};
// Consulted only after the parameter lookup has failed, so a hint is given only for names that
// lookup does not know.
constexpr std::array kOtherFields{
    OtherField{"problemType", "use --problem"},
    OtherField{"wellCount", "use --well or --no-wells"},
    OtherField{"wellX", "use --well"},
    OtherField{"wellY", "use --well"},
    OtherField{"wellRate", "use --well"},
    OtherField{"slopeCount", "use --segment"},
    OtherField{"segmentLengths", "use --segment"},
    OtherField{"segmentSlopes", "use --segment"},
};

std::string settableNames() {
  std::string names;
  for (const SettableField& field : parameters()) {
    if (!names.empty()) names += ", ";
    names += field.name;
  }
  return names;
}

}  // namespace

std::span<const SettableField> settableFields() {
  return parameters();
}

const SettableField* findSettableField(std::string_view name) {
  return parameterNamed(name);
}

std::variant<FieldAssignment, std::string> parseAssignment(std::string_view text) {
  // The first '=' splits the text, so a=b=c is field a with value b=c. An empty name is refused
  // here, while an empty value goes on to the reader of its kind.
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos || equals == 0)
    return "--set: expected FIELD=VALUE, got '" + std::string(text) + "'";
  const std::string name(text.substr(0, equals));
  const std::string_view value = text.substr(equals + 1);
  const std::string prefix = "--set " + name + ": ";

  const SettableField* field = findSettableField(name);
  if (field == nullptr) {
    for (const OtherField& other : kOtherFields)
      if (other.name == name) return prefix + "cannot be set this way; " + std::string(other.hint);
    return "--set: unknown field '" + name + "' (settable: " + settableNames() + ")";
  }

  FieldAssignment assignment;
  assignment.field = name;
  // The kind picks the reader and the member that is filled: values for reals and layers, integer
  // for a grid size. The rule is tested only on text that could be read, so the message tells a
  // malformed number from a forbidden one.
  switch (field->value) {
    case ParameterValue::real: {
      const std::optional<float> real = parseRealField(value);
      if (!real) return prefix + "'" + std::string(value) + "' is not a number";
      // A single real is kept as a list of one, so storeAssignment finds it at values[0].
      assignment.values = {*real};
      if (auto broken = ruleBroken(*field, assignment.values))
        return prefix + *broken + ", got '" + std::string(value) + "'";
      break;
    }
    case ParameterValue::layers: {
      const std::optional<std::vector<float>> list = parseRealList(value, 3);
      if (!list)
        return prefix + "expected three comma-separated numbers (layers 1, 2, 3), got '" +
               std::string(value) + "'";
      assignment.values = *list;
      if (auto broken = ruleBroken(*field, assignment.values))
        return prefix + *broken + ", got '" + std::string(value) + "'";
      break;
    }
    case ParameterValue::gridSize: {
      const std::optional<int32_t> integer = parseIntegerField(value);
      if (!integer) return prefix + "'" + std::string(value) + "' is not an integer";
      if (auto broken = ruleBroken(*field, *integer))
        return prefix + *broken + ", got " + std::to_string(*integer);
      assignment.integer = *integer;
      break;
    }
  }
  return assignment;
}

void storeAssignment(const FieldAssignment& assignment, ProblemState& state) {
  // A layer triple is copied only when it holds exactly three values. A grid size from
  // parseAssignment carries no values, so it changes nothing here.
  if (assignment.field == "layerThickness" && assignment.values.size() == 3) {
    std::copy(assignment.values.begin(), assignment.values.end(), state.problem.layerThickness.begin());
  } else if (assignment.field == "layerConductivity" && assignment.values.size() == 3) {
    std::copy(assignment.values.begin(), assignment.values.end(), state.problem.layerConductivity.begin());
  } else if (float* real = realFieldNamed(state, assignment.field);
             real != nullptr && !assignment.values.empty()) {
    *real = assignment.values[0];
  }
}

bool isDisplayChoice(std::string_view field) {
  const Parameter* parameter = parameterNamed(field);
  // An unknown name gives false too, so false does not show that the field exists.
  return parameter != nullptr && parameter->part == ParameterPart::display;
}

}  // namespace quorlan::cli
