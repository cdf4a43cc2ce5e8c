/*
 * Carries a parameter form from its opening texts to stored values, using tables built once for
 * the problem kinds. The fields come from each kind's own list and the checks across fields from
 * its KindForm. Both tables are indexed by the form's enumeration value, so the order of
 * kind_list.h and of problemKinds() has to agree with that enumeration. confirmForm writes to the
 * state only after the last check has passed, so a new check belongs ahead of the first store.
 */
#include "forms/parameter_forms.h"

#include <array>
#include <stdexcept>

#include "forms/kind_form.h"
#include "forms/state_fields.h"
#include "model/limits.h"
#include "model/parameters.h"
#include "model/problem_kind.h"

namespace quorlan {

// Each kind's form rules, in its folder.
#define QUORLAN_KIND(name, storedType) \
  namespace kinds::name {              \
  const KindForm& kindForm();          \
  }
#include "kinds/kind_list.h"
#undef QUORLAN_KIND

namespace {

const KindForm& kindFormOf(ParameterForm form) {
  // Filled on the first call with the addresses of what each kindForm() returns, so those objects
  // must live as long as the program. A list longer than kProblemKindCount does not compile; a
  // shorter one would leave null entries at the end.
  static const std::array<const KindForm*, kProblemKindCount> forms{
#define QUORLAN_KIND(name, storedType) &kinds::name::kindForm(),
#include "kinds/kind_list.h"
#undef QUORLAN_KIND
  };
  return *forms[static_cast<size_t>(form)];
}

const ProblemKindInfo& kindOf(ParameterForm form) {
  return problemKindInfo(form);
}

// The parameter a form field edits: "layerThickness[1]" edits layerThickness.
const Parameter& parameterOf(const std::string& field) {
  // Without a bracket, find gives npos and substr keeps the whole name, so "nx" stays "nx"; in
  // "layerThickness[1]" the bracket is at index 14 and the first 14 characters remain.
  const Parameter* parameter = parameterNamed(std::string_view(field).substr(0, field.find('[')));
  if (parameter == nullptr) throw std::logic_error("the form field " + field + " is no parameter");
  return *parameter;
}

std::vector<FieldSpec> fieldSpecs(const ProblemKindInfo& kind) {
  std::vector<FieldSpec> specs;
  for (const KindField& field : kind.formFields) {
    const std::string name(field.field);
    // Only parameters that are grid sizes become integer fields; any other kind of value is edited
    // as a real.
    const bool integer = parameterOf(name).value == ParameterValue::gridSize;
    specs.push_back({name, std::string(field.label), integer ? FieldKind::Integer : FieldKind::Real});
  }
  return specs;
}

bool hasField(const std::vector<FieldSpec>& fields, const std::string& name) {
  for (const FieldSpec& field : fields)
    if (field.name == name) return true;
  return false;
}

// The real fields against their parameters' rules, in the form's order: "LABEL must
// be above 0." The grid sizes are checked together, with the node count. The
// flow properties the records have no place for (porosity, conductivity) come
// after the rest of the form: `inExtension` chooses the group.
std::optional<FieldRefusal> checkFieldRules(const std::vector<FieldSpec>& fields, const ConvertedFields& v,
                                            bool inExtension) {
  for (const FieldSpec& field : fields) {
    const Parameter& parameter = parameterOf(field.name);
    // The comparison skips the other group. With `inExtension` false, a parameter with an empty
    // extension gives true == false and is checked, while one with an extension gives false ==
    // false and is passed over; with true the two change places.
    if (field.kind != FieldKind::Real || parameter.extension.empty() == inExtension) continue;
    if (auto broken = ruleBroken(parameter, v.real(field.name)))
      return FieldRefusal{field.name, field.label + " " + *broken + "."};
  }
  return std::nullopt;
}

// Stored after the form's own fields, which keep their order.
void storeFlowProperties(ProblemState& s, const std::vector<FieldSpec>& fields, const ConvertedFields& v) {
  // Porosity is stored without asking, so every kind's form must have it as a real field: a name
  // that was not converted makes ConvertedFields::real throw. The conductivity is on some forms
  // only, hence the test.
  storeReal(s, v, "porosity");
  if (hasField(fields, "hydraulicConductivity")) storeReal(s, v, "hydraulicConductivity");
}

}  // namespace

std::string integerRefusal(const std::string& label) {
  return "Please enter an integer for " + label + ".";
}

std::optional<ParameterForm> formForProblemType(int32_t problemType) {
  return problemKindOf(problemType);
}

const char* formTitle(ParameterForm form) {
  return kindOf(form).formTitle;
}

const std::vector<FieldSpec>& formFields(ParameterForm form) {
  // Built once, at the first call, and kept for the whole run, so callers may hold on to the
  // reference they get.
  static const std::vector<std::vector<FieldSpec>> specs = [] {
    std::vector<std::vector<FieldSpec>> made;
    for (const ProblemKindInfo& kind : problemKinds()) made.push_back(fieldSpecs(kind));
    return made;
  }();
  return specs[static_cast<size_t>(form)];
}

FieldTexts loadFormTexts(ParameterForm form, const ProblemState& state) {
  FieldTexts texts;
  for (const FieldSpec& field : formFields(form)) {
    texts[field.name] = field.kind == FieldKind::Real ? formatRealField(realField(state, field.name))
                                                      : formatIntegerField(integerField(state, field.name));
  }
  return texts;
}

std::optional<FieldRefusal> checkGridSize(ParameterForm form, int32_t nxNew, int32_t nzNew,
                                          const ProblemState& state) {
  const std::vector<FieldSpec>& fields = formFields(form);
  const std::string nxLabel = findField(fields, "nx").label;
  const std::string nzLabel = findField(fields, "nz").label;
  const int64_t maxNodes = limits::kMaxNodes;
  // Each size passes its own rule before the two are multiplied out into nodes, so the estimate is
  // asked only for sizes acceptable by themselves. Both names must exist among the parameters, as
  // the pointers are followed directly.
  if (auto broken = ruleBroken(*parameterNamed("nx"), nxNew))
    return FieldRefusal{"nx", nxLabel + " " + *broken + "."};
  if (auto broken = ruleBroken(*parameterNamed("nz"), nzNew))
    return FieldRefusal{"nz", nzLabel + " " + *broken + "."};
  const int64_t nodes =
      estimatedNodeCount(storedType(form), nxNew, nzNew, state.problem.wellCount());
  if (nodes > maxNodes) {
    // Both sizes make up the count, but a refusal can select one field only: Nx is the one, and
    // the message gives both values.
    return FieldRefusal{"nx", "A grid of " + nxLabel + " = " + std::to_string(nxNew) + " by " + nzLabel +
                                  " = " + std::to_string(nzNew) + " needs " + std::to_string(nodes) +
                                  " nodes; at most " + std::to_string(maxNodes) + " are allowed."};
  }
  return std::nullopt;
}

std::optional<FieldRefusal> confirmForm(ParameterForm form, const FieldTexts& texts, ProblemState& state) {
  auto converted = convertFields(formFields(form), texts);
  // `refusal` points into `converted`, so the general integer message can be replaced in place by
  // the one with the label before it is copied out.
  if (auto* refusal = std::get_if<FieldRefusal>(&converted)) {
    // Two fields take integers: the message says which.
    if (refusal->message == kPleaseEnterInteger)
      refusal->message = integerRefusal(findField(formFields(form), refusal->field).label);
    return *refusal;
  }
  const ConvertedFields& values = std::get<ConvertedFields>(converted);
  const std::vector<FieldSpec>& fields = formFields(form);
  // The order decides which refusal is seen: with a bad thickness and a bad porosity together, the
  // thickness is reported and the porosity waits for the next OK.
  if (auto refusal = checkFieldRules(fields, values, false)) return refusal;
  if (auto refusal = checkGridSize(form, values.integer("nx"), values.integer("nz"), state)) return refusal;
  const KindForm& kind = kindFormOf(form);
  if (auto refusal = kind.check(values)) return refusal;
  if (auto refusal = checkFieldRules(fields, values, true)) return refusal;
  // The first write to the state. Every check above has passed by now, which is what keeps a
  // refused form from leaving half its values behind.
  kind.store(state, values);
  storeFlowProperties(state, fields, values);
  return std::nullopt;
}

void storeProblemType(ProblemState& state, int32_t checkedButton) {
  // Any number that no kind has is stored as -1, so unknown types do not reach the state as
  // different values.
  state.problem.problemType = problemKindOf(checkedButton) ? checkedButton : -1;
}

}  // namespace quorlan

namespace quorlan {

void resizeIfChanged(ProblemState& state, int32_t nxNew, int32_t nzNew) {
  // The comparison is with the sizes still in the state, so nx and nz must not be written before
  // this call: they would then look unchanged and the grids would keep their old size.
  if (nxNew != state.problem.nx || nzNew != state.problem.nz) resizeGrids(state, nxNew, nzNew);
}

void storeReal(ProblemState& state, const ConvertedFields& values, const char* name) {
  realField(state, name) = values.real(name);
}

}  // namespace quorlan
