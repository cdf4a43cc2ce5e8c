/*
 * Describes the editable properties of a plan element and carries their values between the problem
 * and a form's texts. One table holds each property's label, unit, help and type, and a list per
 * element kind picks from it by name. Loading and storing both walk that list and reach the values
 * through the same lookups, so a property has to be known to the table, the kind's list and the
 * lookup alike. Storing parses and checks each text on a copy, which replaces the problem only
 * when no field was refused.
 */
#include "forms/element_properties.h"

#include <cmath>
#include <map>

namespace quorlan {

namespace {

// The range a number must lie in, apart from being readable as a number at all.
enum class Rule { any, positive, notNegative, fraction };

// Rules go by property name alone, so a name shared by several kinds, such as the resistance of a
// river and of a leaky wall, has the same range in each. A name not listed here, such as head or
// rate, takes any number, negative ones included.
Rule ruleOf(const std::string& name) {
  static const std::map<std::string, Rule> kRules = {
      {"radius", Rule::positive},        {"resistance", Rule::notNegative}, {"width", Rule::notNegative},
      {"conductivity", Rule::positive},  {"thickness", Rule::notNegative},  {"porosity", Rule::fraction},
  };
  const auto found = kRules.find(name);
  return found == kRules.end() ? Rule::any : found->second;
}

// Returns the message for a value outside the rule, or nothing. The comparisons are written as
// negations so that a NaN, for which every comparison is false, is refused too. For example, a
// radius of 0 gives "Radius must be above 0.", while a thickness of 0 passes.
std::optional<std::string> ruleRefusal(Rule rule, const std::string& label, float value) {
  switch (rule) {
    case Rule::any:
      return std::nullopt;
    case Rule::positive:
      if (!(value > 0.0f)) return label + " must be above 0.";
      return std::nullopt;
    case Rule::notNegative:
      if (!(value >= 0.0f)) return label + " must be 0 or more.";
      return std::nullopt;
    case Rule::fraction:
      if (!(value >= 0.0f && value < 1.0f)) return label + " must be 0 or more and below 1.";
      return std::nullopt;
  }
  return std::nullopt;
}

// Splits at spaces, tabs, commas and semicolons; a run of them counts as one, so "10, 12" gives
// two words and a blank text none. As the comma separates, "10,5" is read as the two numbers 10
// and 5, not as a decimal.
std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::string word;
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == ',' || c == ';') {
      if (!word.empty()) out.push_back(std::move(word));
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) out.push_back(std::move(word));
  return out;
}

// The names of the properties each kind has, in the form's order.
std::vector<std::string> namesOf(const ProblemDefinition& problem, const ElementRef& r) {
  // An element that is not in the problem gets no names. The load and store loops then do nothing
  // for it, which is what keeps the unchecked list indexing in them and in the lookups below
  // within bounds.
  if (!elementExists(problem, r)) return {};
  const PlanElements& e = problem.elements;
  switch (r.kind) {
    case ElementKind::well:
      return {"name", "rate"};
    case ElementKind::headWell:
      return {"name", "head", "radius"};
    case ElementKind::line:
      switch (e.lines[static_cast<size_t>(r.index)].kind) {
        case LineElementKind::river:
        case LineElementKind::drain:
          return {"name", "heads", "resistance", "width"};
        case LineElementKind::lineSink:
          return {"name", "dischargePerLength"};
        case LineElementKind::wall:
          return {"name"};
        case LineElementKind::leakyWall:
          return {"name", "resistance"};
      }
      break;
    case ElementKind::area:
      if (e.areas[static_cast<size_t>(r.index)].kind == AreaElementKind::recharge) return {"name", "rechargeRate"};
      return {"name", "conductivity", "thickness", "base", "porosity"};
    case ElementKind::reference:
      return {"head"};
    case ElementKind::boundary:
      return {"condition", "head"};
  }
  return {};
}

// The float a property of the element is held in (nothing for the name, the heads and the condition).
float* realOf(ProblemDefinition& problem, const ElementRef& r, const std::string& name) {
  // The index is used without a check, so call this only for an element that exists. The pointer
  // leads into the given problem and is valid only while that problem's lists are not resized.
  PlanElements& e = problem.elements;
  const auto i = static_cast<size_t>(r.index);
  switch (r.kind) {
    case ElementKind::well:
      if (name == "rate") return &problem.wells[i].rate;
      break;
    case ElementKind::headWell:
      if (name == "head") return &e.headWells[i].head;
      if (name == "radius") return &e.headWells[i].radius;
      break;
    case ElementKind::line:
      if (name == "resistance") return &e.lines[i].resistance;
      if (name == "width") return &e.lines[i].width;
      if (name == "dischargePerLength") return &e.lines[i].dischargePerLength;
      break;
    case ElementKind::area:
      if (name == "rechargeRate") return &e.areas[i].rate;
      if (name == "conductivity") return &e.areas[i].conductivity;
      if (name == "thickness") return &e.areas[i].thickness;
      if (name == "base") return &e.areas[i].base;
      if (name == "porosity") return &e.areas[i].porosity;
      break;
    case ElementKind::reference:
      if (name == "head") return &e.reference.head;
      break;
    case ElementKind::boundary:
      if (name == "head") return &e.boundaries[i].head;
      break;
  }
  return nullptr;
}

// The string holding the element's name, or null for the reference and the boundaries, which have
// none. Asking for a well's name can change the problem: see the resize below.
std::string* nameOf(ProblemDefinition& problem, const ElementRef& r) {
  PlanElements& e = problem.elements;
  const auto i = static_cast<size_t>(r.index);
  switch (r.kind) {
    case ElementKind::well:
      // Well names are kept in a list of their own that may be shorter than the list of wells.
      // With one name held, asking for the well at index 3 grows it to four entries, the new ones
      // empty.
      if (e.wellNames.size() <= i) e.wellNames.resize(i + 1);
      return &e.wellNames[i];
    case ElementKind::headWell:
      return &e.headWells[i].name;
    case ElementKind::line:
      return &e.lines[i].name;
    case ElementKind::area:
      return &e.areas[i].name;
    default:
      return nullptr;
  }
}

}  // namespace

const std::vector<ElementProperty>& allElementProperties() {
  static const std::vector<ElementProperty> kProperties = {
      {"name", "Name", "", "The element's name, used in the Elements window, the budget and the report.",
       PropertyType::text},
      {"heads", "Heads", "m",
       "The head of the river or drain (m): one number for every vertex, or one per vertex in order, the head "
       "varying linearly along each segment.",
       PropertyType::heads},
      {"head", "Head", "m",
       "The given head (m): at the well's radius, at the reference point, or along a constant-head boundary.",
       PropertyType::real},
      {"rate", "Rate", "m³/day", "The well's rate (m³/day); negative extracts, as in the wells table.",
       PropertyType::real},
      {"rechargeRate", "Recharge", "m/day", "The rate of recharge over the area (m/day), positive into the aquifer.",
       PropertyType::real},
      {"radius", "Radius", "m", "The radius of the well (m), at which its head is given.", PropertyType::real},
      {"resistance", "Resistance", "days",
       "The resistance (days) of the river's or drain's bed, or of the leaky wall; 0 for none.",
       PropertyType::real},
      {"width", "Width", "m", "The width of the river's or drain's bed (m); 0 for a line.", PropertyType::real},
      {"dischargePerLength", "Discharge", "m²/day",
       "The discharge per length taken out of the aquifer (m²/day) along the line sink.", PropertyType::real},
      {"conductivity", "K", "m/day", "The hydraulic conductivity inside the area (m/day).", PropertyType::real},
      {"thickness", "Thickness", "m", "The aquifer's thickness inside the area (m); 0 keeps the aquifer's.",
       PropertyType::real},
      {"base", "Base", "m", "The elevation of the aquifer's base inside the area (m), for an unconfined aquifer.",
       PropertyType::real},
      {"porosity", "Porosity", "", "The porosity inside the area; 0 keeps the aquifer's.", PropertyType::real},
      {"condition", "Condition", "",
       "What the boundary holds: \"noflow\" for no flow across it, \"head\" for a constant head along it.",
       PropertyType::condition},
  };
  return kProperties;
}

// The fields come out in the order of the kind's name list, not of the table. A name with no entry
// in the table is dropped without a message.
std::vector<ElementProperty> elementProperties(const ProblemDefinition& problem, const ElementRef& element) {
  std::vector<ElementProperty> fields;
  for (const std::string& name : namesOf(problem, element))
    for (const ElementProperty& p : allElementProperties())
      if (p.name == name) fields.push_back(p);
  return fields;
}

FieldTexts loadElementProperties(const ProblemDefinition& problem, const ElementRef& r) {
  FieldTexts texts;
  // The lookups need a problem they can change, and the one for names may lengthen the list of
  // well names, so they work on a copy.
  ProblemDefinition copy = problem;  // the pointers below write nothing
  for (const std::string& name : namesOf(problem, r)) {
    if (name == "name") {
      const std::string* held = nameOf(copy, r);
      texts[name] = held != nullptr ? *held : std::string();
    } else if (name == "heads") {
      const auto& vertices = problem.elements.lines[static_cast<size_t>(r.index)].vertices;
      // Equal heads are shown as one number and differing ones as a number per vertex: 5, 5, 5
      // shows a single 5, but 5, 5, 6 shows all three. Storing accepts both forms, so a shown text
      // can be stored again. With no vertices the text is empty and front() is never reached.
      bool same = true;
      for (const ElementVertex& v : vertices) same = same && v.head == vertices.front().head;
      std::string shown;
      for (size_t k = 0; k < (same ? std::min<size_t>(1, vertices.size()) : vertices.size()); ++k)
        shown += (k > 0 ? " " : "") + formatRealField(vertices[k].head);
      texts[name] = shown;
    } else if (name == "condition") {
      texts[name] = problem.elements.boundaries[static_cast<size_t>(r.index)].condition == BoundaryCondition::head
                        ? kHeadCondition
                        : kNoFlowCondition;
    } else if (const float* value = realOf(copy, r, name)) {
      texts[name] = formatRealField(*value);
    }
  }
  return texts;
}

// Stores the texts given for the element, all or none: the first refusal returns, with the field
// it concerns, before the problem is changed.
std::optional<FieldRefusal> storeElementProperties(ProblemDefinition& problem, const ElementRef& r,
                                                   const FieldTexts& texts) {
  ProblemDefinition next = problem;
  // The length before the edit, down to which empty names are trimmed at the end. With one name
  // held, an empty text for the well at index 3 grows the list to four and the trim brings it back
  // to one; a real name there keeps all four, with blanks between. Entries that were there before
  // stay, even when emptied.
  const size_t namedWells = problem.elements.wellNames.size();
  for (const ElementProperty& p : elementProperties(problem, r)) {
    const auto found = texts.find(p.name);
    // A property without a text keeps its value, so a caller may pass only some of the fields.
    if (found == texts.end()) continue;
    const std::string& text = found->second;
    switch (p.type) {
      case PropertyType::text:
        if (std::string* name = nameOf(next, r)) *name = text;
        break;
      case PropertyType::condition:
        if (text == kNoFlowCondition || text == kHeadCondition) {
          next.elements.boundaries[static_cast<size_t>(r.index)].condition =
              text == kHeadCondition ? BoundaryCondition::head : BoundaryCondition::noFlow;
        } else {
          return FieldRefusal{p.name, p.label + " must be \"noflow\" or \"head\"."};
        }
        break;
      case PropertyType::heads: {
        auto& vertices = next.elements.lines[static_cast<size_t>(r.index)].vertices;
        std::vector<float> heads;
        for (const std::string& word : words(text)) {
          const std::optional<float> head = parseRealField(word);
          if (!head) return FieldRefusal{p.name, kPleaseEnterNumber};
          heads.push_back(*head);
        }
        // Either one head for the whole line or exactly one per vertex: for four vertices, one or
        // four numbers pass, while two or three are refused.
        if (heads.size() != 1 && heads.size() != vertices.size())
          return FieldRefusal{p.name, "Heads: give one head, or one for each of the " +
                                          std::to_string(vertices.size()) + " vertices."};
        for (size_t k = 0; k < vertices.size(); ++k) vertices[k].head = heads.size() == 1 ? heads[0] : heads[k];
        break;
      }
      case PropertyType::real: {
        const std::optional<float> value = parseRealField(text);
        if (!value) return FieldRefusal{p.name, kPleaseEnterNumber};
        // The range is checked after parsing and before the value is written, with the property's
        // label opening the message.
        if (auto refusal = ruleRefusal(ruleOf(p.name), p.label, *value)) return FieldRefusal{p.name, *refusal};
        if (float* held = realOf(next, r, p.name)) *held = *value;
        break;
      }
    }
  }
  // Names beyond the last named well are not kept as empty entries.
  while (next.elements.wellNames.size() > namedWells && next.elements.wellNames.back().empty())
    next.elements.wellNames.pop_back();
  // Reached only when every given field was accepted.
  problem = std::move(next);
  return std::nullopt;
}

std::string propertiesTitle(const ProblemDefinition& problem, const ElementRef& element) {
  return "Properties of " + elementTitle(problem, element);
}

}  // namespace quorlan
