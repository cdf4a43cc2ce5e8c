/*
 * Turns the texts of a form into numbers in a given field order, keeping reals and integers in
 * separate maps keyed by field name, and finds a field's spec by name.
 */
#include "forms/form_fields.h"

#include <stdexcept>

namespace quorlan {

std::variant<ConvertedFields, FieldRefusal> convertFields(const std::vector<FieldSpec>& order,
                                                          const FieldTexts& texts) {
  ConvertedFields converted;
  for (const FieldSpec& field : order) {
    const auto text = texts.find(field.name);
    // A field absent from `texts` is parsed as empty text, so it goes through the same refusal
    // path as a bad entry.
    const std::string_view value = text == texts.end() ? std::string_view{} : std::string_view{text->second};
    if (field.kind == FieldKind::Real) {
      const std::optional<float> real = parseRealField(value);
      if (!real) return FieldRefusal{field.name, kPleaseEnterNumber};
      converted.reals[field.name] = *real;
    } else {
      const std::optional<int32_t> integer = parseIntegerField(value);
      if (!integer) return FieldRefusal{field.name, kPleaseEnterInteger};
      converted.integers[field.name] = *integer;
    }
  }
  return converted;
}

const FieldSpec& findField(const std::vector<FieldSpec>& fields, const std::string& name) {
  for (const FieldSpec& field : fields)
    if (field.name == name) return field;
  // The result is a reference into `fields`, so there is no empty answer to give, and the vector
  // must outlive its use.
  throw std::out_of_range("no field " + name);
}

}  // namespace quorlan
