/*
 * Resolves names such as river2.resistance to a float inside a ProblemDefinition, and lists the
 * names a problem offers. The table in kinds() says which words and fields exist; the form check,
 * the lookup and the messages read it. elementValue goes through resolved, which checks the form,
 * finds the element by label or by its own name and checks the field, after which fieldOf gives
 * the address. elementRuleBroken resolves names the same way to match a refusal from the plan's
 * own check to the name it concerns.
 */
#include "ensemble/element_values.h"

#include <algorithm>
#include <string_view>

#include "model/plan_elements_check.h"
#include "model/problem_kind.h"

namespace quorlan::ensemble {

namespace {

// What an element's word names and the fields its kind has, in the order the
// lists and messages give them.
enum class Holder { well, headWell, line, area, boundary, uniformRecharge, reference, aquifer };

// The word alone is no key, as "recharge" stands for both an area and the uniform recharge; word
// and numbered together are. Numbered is false for the model's own values, written without a
// number.
struct KindFields {
  const char* word;
  Holder holder;
  std::vector<const char*> fields;
  bool numbered = true;
};

// The table is one static object that is never changed, so pointers to its rows stay valid for the
// whole run and two of them can be compared to tell whether kinds are the same.
const std::vector<KindFields>& kinds() {
  static const std::vector<KindFields> table = {
      {"well", Holder::well, {"rate"}},
      {"headWell", Holder::headWell, {"head", "radius"}},
      {"river", Holder::line, {"resistance", "width"}},
      {"drain", Holder::line, {"resistance", "width"}},
      {"lineSink", Holder::line, {"rate"}},
      {"wall", Holder::line, {}},
      {"leakyWall", Holder::line, {"resistance"}},
      {"recharge", Holder::area, {"rate"}},
      {"inhomogeneity", Holder::area, {"conductivity", "thickness", "base", "porosity"}},
      {"boundary", Holder::boundary, {"head"}},
      {"recharge", Holder::uniformRecharge, {"rate"}, false},
      {"reference", Holder::reference, {"head"}, false},
      {"aquifer", Holder::aquifer, {"base"}, false},
  };
  return table;
}

// recharge1 looks up ("recharge", true) and finds the area, recharge looks up ("recharge", false)
// and finds the uniform recharge. An unknown pair, such as river without a number, gives nullptr.
const KindFields* kindNamed(std::string_view word, bool numbered) {
  for (const KindFields& k : kinds())
    if (word == k.word && k.numbered == numbered) return &k;
  return nullptr;
}

bool hasField(const KindFields& kind, std::string_view field) {
  return std::any_of(kind.fields.begin(), kind.fields.end(), [&](const char* f) { return field == f; });
}

// Joins with commas and a final "and": the inhomogeneity gives "conductivity, thickness, base and
// porosity", a river "resistance and width", a single field just itself.
std::string fieldList(const KindFields& kind) {
  std::string list;
  for (size_t k = 0; k < kind.fields.size(); ++k)
    list += (k == 0 ? "" : k + 1 == kind.fields.size() ? " and " : ", ") + std::string(kind.fields[k]);
  return list;
}

const char* article(const char* word) { return std::string_view("aeiou").find(word[0]) != std::string_view::npos ? "an " : "a "; }

// Gives the tail of a message, such as "a well's value is rate", "a river's values are resistance
// and width" or "a wall has no value that can vary".
std::string kindFieldsWords(const KindFields& kind) {
  const std::string a = article(kind.word);
  if (kind.fields.empty()) return a + kind.word + " has no value that can vary";
  return a + kind.word + (kind.fields.size() == 1 ? "'s value is " : "'s values are ") + fieldList(kind);
}

// ELEMENT.FIELD split at the last dot.
struct Path {
  // Both are views into the name that was split, so they must not outlive it.
  std::string_view element, field;
};

// The name must hold a dot, which elementValueNameRefusal checks before its callers get here. The
// last dot counts, so an element's own name may hold dots itself: "north.river.width" gives
// "north.river" and "width".
Path pathOf(std::string_view name) {
  const size_t dot = name.rfind('.');
  return {name.substr(0, dot), name.substr(dot + 1)};
}

// A label's word and number ("river12": river, 12), number 0 without digits.
struct Label {
  std::string_view word;
  int number = 0;
  bool digits = false;
};

Label labelOf(std::string_view element) {
  size_t end = element.size();
  while (end > 0 && element[end - 1] >= '0' && element[end - 1] <= '9') --end;
  Label label{element.substr(0, end)};
  const std::string_view digits = element.substr(end);
  // Six digits at most keep the number within an int, and refusing a leading 0 means the number is
  // at least 1 whenever digits is true, so elementNamed can subtract 1 from it.
  if (digits.empty() || digits.size() > 6 || digits.front() == '0') return label;
  label.digits = true;
  for (const char c : digits) label.number = label.number * 10 + (c - '0');
  return label;
}

// The kind of a label that names an element by its kind's word, or nullptr.
const KindFields* labelKind(std::string_view element) {
  const Label label = labelOf(element);
  return kindNamed(label.word, label.digits);
}

// Every field any element has, for an element named by its own name.
bool anyKindHas(std::string_view field) {
  return std::any_of(kinds().begin(), kinds().end(), [&](const KindFields& k) { return hasField(k, field); });
}

const char* lineWord(LineElementKind kind) { return lineKindName(kind); }
const char* areaWord(AreaElementKind kind) { return areaKindName(kind); }

// A resolved element: where it is held, its kind's fields and its label.
struct Element {
  // Points into the static table of kinds().
  const KindFields* kind = nullptr;
  ElementPlace place;
  // The word with its one-based number, such as river2, or the word alone for the model's own
  // values.
  std::string label;
};

std::string numbered(const char* word, size_t index) { return word + std::to_string(index + 1); }

// The elements of the problem with their labels.
std::vector<Element> elementsOf(const ProblemDefinition& p) {
  // The order here is the order in which elementValueNames lists the values. The uniform recharge,
  // the reference point and the aquifer are not in the list; elementNamed and elementValueNames
  // treat them apart.
  std::vector<Element> list;
  const PlanElements& e = p.elements;
  for (size_t k = 0; k < p.wells.size(); ++k)
    list.push_back({kindNamed("well", true), {ElementFamily::well, static_cast<int>(k)}, numbered("well", k)});
  for (size_t k = 0; k < e.headWells.size(); ++k)
    list.push_back(
        {kindNamed("headWell", true), {ElementFamily::headWell, static_cast<int>(k)}, numbered("headWell", k)});
  // Numbers run through all the lines, not through each kind: a river followed by a drain are
  // river1 and drain2. The kind is dereferenced later without a check, so a new line kind needs a
  // row in kinds() under the word lineKindName gives it; the same holds for areas.
  for (size_t k = 0; k < e.lines.size(); ++k) {
    const char* word = lineWord(e.lines[k].kind);
    list.push_back({kindNamed(word, true), {ElementFamily::line, static_cast<int>(k)}, numbered(word, k)});
  }
  for (size_t k = 0; k < e.areas.size(); ++k) {
    const char* word = areaWord(e.areas[k].kind);
    list.push_back({kindNamed(word, true), {ElementFamily::area, static_cast<int>(k)}, numbered(word, k)});
  }
  for (size_t k = 0; k < e.boundaries.size(); ++k)
    list.push_back(
        {kindNamed("boundary", true), {ElementFamily::boundary, static_cast<int>(k)}, numbered("boundary", k)});
  return list;
}

// The element's own name, or nullptr where it can have none, as for a boundary. The place must
// come from elementsOf, because the index is not checked for head wells, lines and areas.
const std::string* nameOf(const ProblemDefinition& p, const ElementPlace& place) {
  const PlanElements& e = p.elements;
  const auto k = static_cast<size_t>(place.index);
  switch (place.family) {
    // Well names are held in a list apart from the wells, which may be shorter than p.wells; a
    // well beyond its end has no name.
    case ElementFamily::well: return k < e.wellNames.size() ? &e.wellNames[k] : nullptr;
    case ElementFamily::headWell: return &e.headWells[k].name;
    case ElementFamily::line: return &e.lines[k].name;
    case ElementFamily::area: return &e.areas[k].name;
    default: return nullptr;
  }
}

const char* familyWords(ElementFamily family) {
  switch (family) {
    case ElementFamily::well: return "wells";
    case ElementFamily::headWell: return "head wells";
    case ElementFamily::line: return "lines (rivers, drains, line sinks and walls)";
    case ElementFamily::area: return "areas (recharge and inhomogeneities)";
    default: return "boundaries";
  }
}

// The uniform recharge and the aquifer share the family model, and both get index 0, so their
// places are equal and only the property tells them apart in elementRuleBroken.
ElementFamily familyOf(Holder holder) {
  switch (holder) {
    case Holder::well: return ElementFamily::well;
    case Holder::headWell: return ElementFamily::headWell;
    case Holder::line: return ElementFamily::line;
    case Holder::area: return ElementFamily::area;
    case Holder::boundary: return ElementFamily::boundary;
    case Holder::reference: return ElementFamily::reference;
    default: return ElementFamily::model;
  }
}

const char* familySingular(ElementFamily family) {
  switch (family) {
    case ElementFamily::well: return "well";
    case ElementFamily::headWell: return "head well";
    case ElementFamily::line: return "line";
    case ElementFamily::area: return "area";
    default: return "boundary";
  }
}

// Only numbered kinds are asked for, since elementNamed has returned by then for the others; the
// default therefore means boundaries, as it does in familyWords and familySingular.
size_t familySize(const ProblemDefinition& p, ElementFamily family) {
  switch (family) {
    case ElementFamily::well: return p.wells.size();
    case ElementFamily::headWell: return p.elements.headWells.size();
    case ElementFamily::line: return p.elements.lines.size();
    case ElementFamily::area: return p.elements.areas.size();
    default: return p.elements.boundaries.size();
  }
}

// The element a name's ELEMENT part reaches, or the words that say why none.
std::variant<Element, std::string> elementNamed(const ProblemDefinition& p, std::string_view element) {
  // A name that reads as a label is settled as one and never falls through to the search by own
  // name, so an element whose own name is "river1" is not reached by that name unless it also
  // holds that label.
  if (const KindFields* kind = labelKind(element)) {
    if (!kind->numbered) {
      if (kind->holder == Holder::reference && !p.elements.reference.present)
        return std::string("the plan has no reference point");
      return Element{kind, {familyOf(kind->holder), 0}, kind->word};
    }
    const ElementFamily family = familyOf(kind->holder);
    // Labels count from 1 and the vectors from 0: river3 is index 2.
    const size_t index = static_cast<size_t>(labelOf(element).number) - 1;
    const size_t size = familySize(p, family);
    // With four lines, river5 gives "the plan has 4 lines (rivers, drains, line sinks and walls),
    // no river 5".
    if (index >= size)
      return "the plan has " + std::to_string(size) + " " + familyWords(family) + ", no " +
             std::string(kind->word) + " " + std::to_string(index + 1);
    for (const Element& e : elementsOf(p))
      if (e.place == ElementPlace{family, static_cast<int>(index)}) {
        if (e.kind != kind)
          return std::string(familySingular(family)) + " " + std::to_string(index + 1) + " is " +
                 article(e.kind->word) + e.kind->word + " (" + e.label + ")";
        return e;
      }
  }
  // Own names need not be unique, so every match is gathered before deciding. The element part is
  // not empty here, because a name with a leading dot has been refused, so elements with an empty
  // name do not match.
  std::vector<Element> named;
  for (const Element& e : elementsOf(p)) {
    const std::string* name = nameOf(p, e.place);
    if (name != nullptr && *name == element) named.push_back(e);
  }
  if (named.empty()) return "no element is named '" + std::string(element) + "'";
  // The message gives the full count but only the first two labels as examples.
  if (named.size() > 1)
    return std::to_string(named.size()) + " elements are named '" + std::string(element) + "' (" + named[0].label +
           " and " + named[1].label + "): name one by its label";
  return named.front();
}

// The caller has checked the field against the kind with hasField, so the last return of a case
// stands for the one field left. The address lies in the problem's own storage and is lost when
// the vector holding the element is resized.
float* fieldOf(ProblemDefinition& p, const Element& e, std::string_view field) {
  PlanElements& el = p.elements;
  const auto k = static_cast<size_t>(e.place.index);
  switch (e.kind->holder) {
    case Holder::well: return &p.wells[k].rate;
    case Holder::headWell: return field == "head" ? &el.headWells[k].head : &el.headWells[k].radius;
    case Holder::line: {
      LineElement& line = el.lines[k];
      if (field == "resistance") return &line.resistance;
      if (field == "width") return &line.width;
      // What remains is the rate of a line sink.
      return &line.dischargePerLength;
    }
    case Holder::area: {
      AreaElement& area = el.areas[k];
      if (field == "rate") return &area.rate;
      if (field == "conductivity") return &area.conductivity;
      if (field == "thickness") return &area.thickness;
      if (field == "base") return &area.base;
      return &area.porosity;
    }
    case Holder::boundary: return &el.boundaries[k].head;
    case Holder::uniformRecharge: return &el.uniformRecharge;
    case Holder::reference: return &el.reference.head;
    case Holder::aquifer: return &el.aquifer.base;
  }
  return nullptr;
}

// The element and field of a name, checked against the problem.
std::variant<Element, std::string> resolved(const ProblemDefinition& p, std::string_view name) {
  // The form comes first: the code below relies on the name having a dot with text on both sides.
  if (auto refusal = elementValueNameRefusal(name)) return *refusal;
  if (!isPlanProblem(p.problemType)) return std::string(name) + ": a section has no plan elements";
  const Path path = pathOf(name);
  auto element = elementNamed(p, path.element);
  if (auto* error = std::get_if<std::string>(&element)) return std::string(name) + ": " + *error;
  const Element& e = std::get<Element>(element);
  // Needed for elements reached by their own name, where the form check only asked whether some
  // kind has the field. A wall named dyke, asked for dyke.width as the third line, gives "dyke is
  // wall3, and a wall has no value that can vary".
  if (!hasField(*e.kind, path.field))
    return std::string(name) + ": " + std::string(path.element) + " is " + e.label + ", and " +
           kindFieldsWords(*e.kind);
  // The field list belongs to the kind, while having a head depends on the condition of this one
  // boundary, so it can only be tested once the element is found.
  if (e.kind->holder == Holder::boundary &&
      p.elements.boundaries[static_cast<size_t>(e.place.index)].condition != BoundaryCondition::head)
    return std::string(name) + ": " + e.label + " is a no-flow boundary, which has no head";
  return e;
}

// The property the elements' rules name for a field.
std::string ruleProperty(const Element& e, std::string_view field) {
  // The uniform recharge is addressed as recharge.rate, but its rule is matched under the property
  // "recharge"; other fields keep their own name.
  if (e.kind->holder == Holder::uniformRecharge) return "recharge";
  return std::string(field);
}

}  // namespace

bool isElementValueName(std::string_view name) { return name.find('.') != std::string_view::npos; }

std::optional<std::string> elementValueNameRefusal(std::string_view name) {
  const std::string text(name);
  const size_t dot = name.rfind('.');
  // Refuses a name with no dot, with nothing before the last dot or with nothing after it.
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size())
    return text + ": expected ELEMENT.FIELD, such as river1.resistance";
  const Path path = pathOf(name);
  // A label fixes the kind, so its field can be checked without a problem: river1.rate is refused
  // here. For any other name the kind is unknown until elementNamed finds the element, so the test
  // below only asks whether any kind has the field.
  if (const KindFields* kind = labelKind(path.element)) {
    if (!hasField(*kind, path.field))
      return text + ": " + (kind->fields.empty() ? "" : "'" + std::string(path.field) + "' is not a field, ") +
             kindFieldsWords(*kind);
    return std::nullopt;
  }
  if (!anyKindHas(path.field)) return text + ": no element has a field '" + std::string(path.field) + "'";
  return std::nullopt;
}

// A caller may write through the pointer to change the problem. It must do so before the problem's
// element lists are resized or the problem is destroyed.
std::variant<float*, std::string> elementValue(ProblemDefinition& problem, std::string_view name) {
  auto element = resolved(problem, name);
  if (auto* error = std::get_if<std::string>(&element)) return *error;
  return fieldOf(problem, std::get<Element>(element), pathOf(name).field);
}

// The plan's check yields one refusal, which is then looked for among the names in their order;
// the first with the same place and property takes it. With no refusal or no names there is
// nothing to report, and the names are not even resolved.
std::optional<BrokenElementRule> elementRuleBroken(const ProblemDefinition& problem,
                                                   const std::vector<std::string>& names) {
  const auto refusal = planElementsRefusal(problem.elements, problem.wells, false);
  if (!refusal || names.empty()) return std::nullopt;
  std::optional<Element> first;
  for (size_t k = 0; k < names.size(); ++k) {
    auto element = resolved(problem, names[k]);
    // A name that reaches no value ends the search with its own error, even if a later name would
    // have matched the refusal.
    if (auto* error = std::get_if<std::string>(&element)) return BrokenElementRule{k, *error};
    const Element& e = std::get<Element>(element);
    if (refusal->place == e.place && refusal->property == ruleProperty(e, pathOf(names[k]).field))
      return BrokenElementRule{k, refusal->message};
    if (!first) first = e;
  }
  // No name matched, so the rule is charged to name 0. The names are not empty and each one
  // resolved, so first is set, and it is the element of names[0].
  return BrokenElementRule{0, "breaks the rule of " + first->label + "'s " + refusal->property + ": " +
                                  refusal->message};
}

std::vector<std::string> elementValueNames(const ProblemDefinition& problem) {
  std::vector<std::string> names;
  for (const Element& e : elementsOf(problem)) {
    // The same condition as in resolved, so that a no-flow boundary's head, which would be refused
    // there, is not offered here.
    if (e.kind->holder == Holder::boundary &&
        problem.elements.boundaries[static_cast<size_t>(e.place.index)].condition != BoundaryCondition::head)
      continue;
    for (const char* field : e.kind->fields) names.push_back(e.label + "." + field);
  }
  // Without plan elements the model's own values are left out; the wells' rates are already in the
  // list by now.
  if (problem.elements.empty()) return names;
  names.push_back("recharge.rate");
  if (problem.elements.reference.present) names.push_back("reference.head");
  if (problem.elements.aquifer.type == AquiferType::unconfined) names.push_back("aquifer.base");
  return names;
}

}  // namespace quorlan::ensemble
