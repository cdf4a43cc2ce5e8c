#include "cli/settable_fields.h"

#include <algorithm>
#include <array>

#include "cli/option_numbers.h"
#include "forms/field_text.h"
#include "model/limits.h"
#include "model/named_fields.h"

namespace quorlan::cli {

namespace {

constexpr std::array kFields{
    SettableField{"slopeOrAmplitude", SettableKind::kReal},
    SettableField{"rightHead", SettableKind::kReal},
    SettableField{"sineWaveCount", SettableKind::kReal},
    SettableField{"domainLength", SettableKind::kReal},
    SettableField{"domainDepth", SettableKind::kReal},
    SettableField{"layerThickness", SettableKind::kRealTriple},
    SettableField{"layerConductivity", SettableKind::kConductivity},
    SettableField{"flowAngle", SettableKind::kReal},
    SettableField{"uniformVelocity", SettableKind::kReal},
    SettableField{"aquiferThickness", SettableKind::kReal},
    SettableField{"wellDomainXMin", SettableKind::kReal},
    SettableField{"wellDomainXMax", SettableKind::kReal},
    SettableField{"wellDomainYMin", SettableKind::kReal},
    SettableField{"wellDomainYMax", SettableKind::kReal},
    SettableField{"nx", SettableKind::kGridSize},
    SettableField{"nz", SettableKind::kGridSize},
    SettableField{"yDisplayScale", SettableKind::kDisplayScale},
    SettableField{"zDisplayScale", SettableKind::kDisplayScale},
};

// Fields of the state that exist but are not set with --set, with where to go instead.
struct OtherField {
  std::string_view name;
  std::string_view hint;
};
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
  for (const SettableField& field : kFields) {
    if (!names.empty()) names += ", ";
    names += field.name;
  }
  return names;
}

}  // namespace

std::span<const SettableField> settableFields() {
  return kFields;
}

const SettableField* findSettableField(std::string_view name) {
  const auto found = std::find_if(kFields.begin(), kFields.end(),
                                  [name](const SettableField& field) { return field.name == name; });
  return found == kFields.end() ? nullptr : &*found;
}

std::optional<std::string> ruleBroken(const SettableField& field, const std::vector<float>& values) {
  for (size_t k = 0; k < values.size(); ++k) {
    const bool positive = values[k] > 0.0f;
    if (field.kind == SettableKind::kDisplayScale && !positive) return std::string("must be above 0");
    if (field.kind == SettableKind::kConductivity && !positive)
      return "layer " + std::to_string(k + 1) + " must be above 0";
  }
  return std::nullopt;
}

std::variant<FieldAssignment, std::string> parseAssignment(std::string_view text) {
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
  switch (field->kind) {
    case SettableKind::kReal:
    case SettableKind::kDisplayScale: {
      const std::optional<float> real = parseRealField(value);
      if (!real) return prefix + "'" + std::string(value) + "' is not a number";
      assignment.values = {*real};
      if (auto broken = ruleBroken(*field, assignment.values))
        return prefix + *broken + ", got '" + std::string(value) + "'";
      break;
    }
    case SettableKind::kRealTriple:
    case SettableKind::kConductivity: {
      const std::optional<std::vector<float>> list = parseRealList(value, 3);
      if (!list)
        return prefix + "expected three comma-separated numbers (layers 1, 2, 3), got '" +
               std::string(value) + "'";
      assignment.values = *list;
      if (auto broken = ruleBroken(*field, assignment.values))
        return prefix + *broken + ", got '" + std::string(value) + "'";
      break;
    }
    case SettableKind::kGridSize: {
      const std::optional<int32_t> integer = parseIntegerField(value);
      if (!integer) return prefix + "'" + std::string(value) + "' is not an integer";
      if (*integer < 2 || *integer > limits::kMaxNodes / 2)
        return prefix + "must be from 2 to " + std::to_string(limits::kMaxNodes / 2) + ", got " +
               std::to_string(*integer);
      assignment.integer = *integer;
      break;
    }
  }
  return assignment;
}

void storeAssignment(const FieldAssignment& assignment, ProblemState& state) {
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
  return field == "yDisplayScale" || field == "zDisplayScale";
}

}  // namespace quorlan::cli
