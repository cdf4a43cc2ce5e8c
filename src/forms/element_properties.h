// The properties of one plan element as a small form, without widgets: the fields
// the element's kind has (with label, unit and What's This text), their texts,
// and OK's conversion and checks. The properties dialog and the Elements window's
// cells both go through it, so a value is refused with the same words in both.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "forms/element_editing.h"
#include "forms/form_fields.h"

namespace quorlan {

enum class PropertyType {
  real,       // one number
  text,       // the name
  heads,      // one head for every vertex, or one per vertex
  condition,  // "noflow" or "head"
};

struct ElementProperty {
  std::string name;   // the key of its text; also the widget's object name
  std::string label;  // beside the field and in refusals
  std::string unit;   // "m", "m³/day", "days", ...; empty for none
  std::string help;   // its What's This text
  PropertyType type = PropertyType::real;
};

// Every property the window shows, in the Elements window's column order.
const std::vector<ElementProperty>& allElementProperties();
// The properties of the element's kind, in the form's order (name first).
std::vector<ElementProperty> elementProperties(const ProblemDefinition& problem, const ElementRef& element);

inline constexpr const char* kNoFlowCondition = "noflow";
inline constexpr const char* kHeadCondition = "head";

// The texts of the element's properties as the form shows them.
FieldTexts loadElementProperties(const ProblemDefinition& problem, const ElementRef& element);
// Converts and checks every text of the element's properties in the form's order
// and stores them; on a refusal nothing is changed. Texts of properties the kind
// does not have are ignored; a property missing from `texts` keeps its value.
std::optional<FieldRefusal> storeElementProperties(ProblemDefinition& problem, const ElementRef& element,
                                                   const FieldTexts& texts);

// "Properties of River 2".
std::string propertiesTitle(const ProblemDefinition& problem, const ElementRef& element);

}  // namespace quorlan
