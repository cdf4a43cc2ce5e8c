// The fields of a form as data: what each is called, what kind of number it holds,
// and the order in which OK converts them. Every form (parameters, counts, display
// settings) converts through convertFields, so the first field that does not
// convert, in that order, is the one reported.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "forms/field_text.h"

namespace quorlan {

struct FieldSpec {
  std::string name;   // the problem-state field it edits; also the widget's object name
  std::string label;  // the text beside it, used in refusal messages
  FieldKind kind = FieldKind::Real;
};

// Field name -> text as shown or typed.
using FieldTexts = std::map<std::string, std::string>;

struct ConvertedFields {
  std::map<std::string, float> reals;
  std::map<std::string, int32_t> integers;

  float real(const std::string& name) const { return reals.at(name); }
  int32_t integer(const std::string& name) const { return integers.at(name); }
};

// Why OK was refused: the field to select and the message to show.
struct FieldRefusal {
  std::string field;
  std::string message;

  bool operator==(const FieldRefusal&) const = default;
};

// Converts every field in order; the first that does not convert (or is missing
// from `texts`) stops the conversion with its kind's message.
std::variant<ConvertedFields, FieldRefusal> convertFields(const std::vector<FieldSpec>& order,
                                                          const FieldTexts& texts);

const FieldSpec& findField(const std::vector<FieldSpec>& fields, const std::string& name);

}  // namespace quorlan
