// The values of the plan's elements that an ensemble can vary, named
// ELEMENT.FIELD:
//  - ELEMENT is the element as the report labels it, its kind's word and its
//    number without the space ("river 2" is river2, "line sink 3" lineSink3,
//    "recharge area 1" recharge1, "head well 1" headWell1): the number is its
//    place among the wells, the head wells, the lines (rivers, drains, line sinks
//    and walls), the areas (recharge and inhomogeneities) or the boundaries;
//    or the element's own name, when one element has it;
//  - the model's own values have no number: recharge.rate (the uniform
//    recharge), reference.head and aquifer.base;
//  - FIELD is the value as the element's GeoJSON property names it.
// Each kind's fields (kElementKindFields):
//   well: rate; headWell: head, radius; river, drain: resistance, width;
//   lineSink: rate; leakyWall: resistance; recharge: rate;
//   inhomogeneity: conductivity, thickness, base, porosity; boundary: head
//   (a constant-head boundary's).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/problem_definition.h"

namespace quorlan::ensemble {

// Whether the name is a path to an element's value (it holds a dot).
bool isElementValueName(std::string_view name);

// The name's form alone, before any problem is known: ELEMENT.FIELD with a field
// the element's kind has (any element's field, for an element named by its own
// name). On failure the words that say what is wrong.
std::optional<std::string> elementValueNameRefusal(std::string_view name);

// The value the name reaches in the problem, or the words that say why there is
// none (no such element, an element of another kind, a field it lacks).
std::variant<float*, std::string> elementValue(ProblemDefinition& problem, std::string_view name);

// The first of the elements' own rules that the problem breaks, said of the name
// of `names` whose value it concerns ("must be a finite number of days, 0 or
// above" for river1.resistance), or of the first name when it concerns another
// value; nothing when the elements keep them all. Every name must reach a value.
struct BrokenElementRule {
  size_t name = 0;    // index into names
  std::string words;  // without the name
};
std::optional<BrokenElementRule> elementRuleBroken(const ProblemDefinition& problem,
                                                   const std::vector<std::string>& names);

// Every element value of the problem that can vary, by its label's name, in the
// order of the elements (the model's own values last).
std::vector<std::string> elementValueNames(const ProblemDefinition& problem);

}  // namespace quorlan::ensemble
