#include "forms/parameter_forms.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "forms/state_fields.h"
#include "model/limits.h"
#include "model/problem_kind.h"

namespace quorlan {

namespace {

constexpr FieldKind R = FieldKind::Real;
constexpr FieldKind I = FieldKind::Integer;

const std::vector<FieldSpec> kSingleFlowFields = {
    {"slopeOrAmplitude", "Slope of the water table", R},
    {"domainLength", "Length", R},
    {"nx", "Nx", I},
    {"nz", "Nz", I},
    {"domainDepth", "Depth", R},
    {"porosity", "Porosity", R},
    {"hydraulicConductivity", "Hydraulic conductivity", R},
};

const std::vector<FieldSpec> kMultipleFlowFields = {
    {"slopeOrAmplitude", "Amplitude of sine topo (b)", R},
    {"rightHead", "Head at right side", R},
    {"sineWaveCount", "Number of sine waves", R},
    {"nx", "Nx", I},
    {"nz", "Nz", I},
    {"domainLength", "Length", R},
    {"domainDepth", "Depth", R},
    {"porosity", "Porosity", R},
    {"hydraulicConductivity", "Hydraulic conductivity", R},
};

const std::vector<FieldSpec> kLayeredFlowFields = {
    {"layerThickness[0]", "Thickness of layer 1", R},
    {"layerThickness[1]", "Thickness of layer 2", R},
    {"layerThickness[2]", "Thickness of layer 3", R},
    {"layerConductivity[0]", "Hydraulic conductivity of layer 1", R},
    {"layerConductivity[1]", "Hydraulic conductivity of layer 2", R},
    {"layerConductivity[2]", "Hydraulic conductivity of layer 3", R},
    {"domainLength", "Length", R},
    {"nx", "Nx", I},
    {"nz", "Nz", I},
    {"porosity", "Porosity", R},
};

const std::vector<FieldSpec> kWellsFlowFields = {
    {"flowAngle", "The angle between the flow direction and the x axis", R},
    {"uniformVelocity", "Darcy velocity of uniform flow", R},
    {"nx", "Nx", I},
    {"nz", "Ny", I},
    {"aquiferThickness", "The thickness of the aquifer", R},
    {"wellDomainXMax", "Maximum x", R},
    {"wellDomainXMin", "Minimum x", R},
    {"wellDomainYMax", "Maximum y", R},
    {"wellDomainYMin", "Minimum y", R},
    {"porosity", "Porosity", R},
};

void storeReal(ProblemState& state, const ConvertedFields& values, const char* name) {
  realField(state, name) = values.real(name);
}

bool hasField(const std::vector<FieldSpec>& fields, const std::string& name) {
  for (const FieldSpec& field : fields)
    if (field.name == name) return true;
  return false;
}

// What the analysis needs of the flow: water moves through a porosity above 0 and
// at most 1, and the sections' conductivity turns heads into fluxes.
std::optional<FieldRefusal> checkFlowProperties(const std::vector<FieldSpec>& fields,
                                                const ConvertedFields& v) {
  const float porosity = v.real("porosity");
  if (!(porosity > 0.0f && porosity <= 1.0f))
    return FieldRefusal{"porosity", "Porosity must be above 0 and at most 1."};
  if (hasField(fields, "hydraulicConductivity") && !(v.real("hydraulicConductivity") > 0.0f))
    return FieldRefusal{"hydraulicConductivity", "Hydraulic conductivity must be above 0."};
  return std::nullopt;
}

// Stored after the form's own fields, which keep their order.
void storeFlowProperties(ProblemState& s, const std::vector<FieldSpec>& fields, const ConvertedFields& v) {
  storeReal(s, v, "porosity");
  if (hasField(fields, "hydraulicConductivity")) storeReal(s, v, "hydraulicConductivity");
}

// Resizes only when the size changed, so unchanged sizes keep the results.
void resizeIfChanged(ProblemState& state, int32_t nxNew, int32_t nzNew) {
  if (nxNew != state.problem.nx || nzNew != state.problem.nz) resizeGrids(state, nxNew, nzNew);
}

void storeSingleFlow(ProblemState& s, const ConvertedFields& v) {
  storeReal(s, v, "slopeOrAmplitude");
  storeReal(s, v, "domainLength");
  storeReal(s, v, "domainDepth");
  resizeIfChanged(s, v.integer("nx"), v.integer("nz"));
  s.problem.nx = v.integer("nx");
  s.problem.nz = v.integer("nz");
}

void storeMultipleFlow(ProblemState& s, const ConvertedFields& v) {
  storeReal(s, v, "slopeOrAmplitude");
  storeReal(s, v, "rightHead");
  storeReal(s, v, "sineWaveCount");
  storeReal(s, v, "domainLength");
  storeReal(s, v, "domainDepth");
  s.problem.nx = v.integer("nx");
  s.problem.nz = v.integer("nz");
  // This form always starts from a clean grid: results and coordinates both cleared.
  resizeGrids(s, s.problem.nx, s.problem.nz);
  std::fill(s.result.xCoords.begin(), s.result.xCoords.end(), 0.0f);
  std::fill(s.result.zCoords.begin(), s.result.zCoords.end(), 0.0f);
}

void storeLayeredFlow(ProblemState& s, const ConvertedFields& v) {
  for (int k = 0; k < 3; ++k)
    s.problem.layerThickness[k] = v.real("layerThickness[" + std::to_string(k) + "]");
  for (int k = 0; k < 3; ++k)
    s.problem.layerConductivity[k] = v.real("layerConductivity[" + std::to_string(k) + "]");
  // The depth is the sum of the layers, added bottom first and rounded once.
  const double depth = (static_cast<double>(s.problem.layerThickness[2]) + s.problem.layerThickness[1]) +
                       s.problem.layerThickness[0];
  s.problem.domainDepth = static_cast<float>(depth);
  storeReal(s, v, "domainLength");
  resizeIfChanged(s, v.integer("nx"), v.integer("nz"));
  s.problem.nx = v.integer("nx");
  s.problem.nz = v.integer("nz");
  s.result.plotXMin = 0.0f;
  s.result.plotZMin = 0.0f;
  s.result.plotXMax = s.problem.domainLength;
  s.result.plotZMax = s.problem.domainDepth;
}

void storeWellsFlow(ProblemState& s, const ConvertedFields& v) {
  resizeIfChanged(s, v.integer("nx"), v.integer("nz"));
  storeReal(s, v, "flowAngle");
  storeReal(s, v, "uniformVelocity");
  s.problem.nx = v.integer("nx");
  s.problem.nz = v.integer("nz");
  storeReal(s, v, "aquiferThickness");
  storeReal(s, v, "wellDomainXMax");
  storeReal(s, v, "wellDomainXMin");
  storeReal(s, v, "wellDomainYMax");
  storeReal(s, v, "wellDomainYMin");
}

// A sum of layer thicknesses beyond single precision cannot be stored as the depth.
std::optional<FieldRefusal> checkLayerDepth(const ConvertedFields& v) {
  const double depth = (static_cast<double>(v.real("layerThickness[2]")) + v.real("layerThickness[1]")) +
                       v.real("layerThickness[0]");
  if (std::fabs(depth) > static_cast<double>(std::numeric_limits<float>::max()))
    return FieldRefusal{"layerThickness[0]", "The sum of the three layer thicknesses is too large."};
  return std::nullopt;
}

// A conductivity of 0 or below has no flow through its layer to solve for.
std::optional<FieldRefusal> checkConductivities(const ConvertedFields& v) {
  for (const FieldSpec& field : kLayeredFlowFields) {
    if (field.name.rfind("layerConductivity", 0) != 0) continue;
    if (!(v.real(field.name) > 0.0f)) return FieldRefusal{field.name, field.label + " must be above 0."};
  }
  return std::nullopt;
}

}  // namespace

std::optional<ParameterForm> formForProblemType(int32_t problemType) {
  const std::optional<ProblemKind> kind = problemKindOf(problemType);
  if (!kind) return std::nullopt;
  return static_cast<ParameterForm>(*kind);
}

const char* formTitle(ParameterForm form) {
  switch (form) {
    case ParameterForm::SingleFlow:
      return "Single Flow System";
    case ParameterForm::MultipleFlow:
      return "Multiple Flow System";
    case ParameterForm::LayeredFlow:
      return "Multiple flow systems in three-layers";
    case ParameterForm::WellsFlow:
      return "Wells in an uniform flow";
  }
  return "";
}

const std::vector<FieldSpec>& formFields(ParameterForm form) {
  switch (form) {
    case ParameterForm::SingleFlow:
      return kSingleFlowFields;
    case ParameterForm::MultipleFlow:
      return kMultipleFlowFields;
    case ParameterForm::LayeredFlow:
      return kLayeredFlowFields;
    case ParameterForm::WellsFlow:
      break;
  }
  return kWellsFlowFields;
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
  const std::string range = " must be at least 2 and at most " + std::to_string(maxNodes / 2) + ".";
  if (nxNew < 2 || nxNew > maxNodes / 2) return FieldRefusal{"nx", nxLabel + range};
  if (nzNew < 2 || nzNew > maxNodes / 2) return FieldRefusal{"nz", nzLabel + range};
  const int64_t nodes =
      estimatedNodeCount(static_cast<int32_t>(form), nxNew, nzNew, state.problem.wellCount());
  if (nodes > maxNodes) {
    return FieldRefusal{"nx", "A grid of " + nxLabel + " = " + std::to_string(nxNew) + " by " + nzLabel +
                                  " = " + std::to_string(nzNew) + " needs " + std::to_string(nodes) +
                                  " nodes; at most " + std::to_string(maxNodes) + " are allowed."};
  }
  return std::nullopt;
}

std::optional<FieldRefusal> confirmForm(ParameterForm form, const FieldTexts& texts, ProblemState& state) {
  auto converted = convertFields(formFields(form), texts);
  if (auto* refusal = std::get_if<FieldRefusal>(&converted)) return *refusal;
  const ConvertedFields& values = std::get<ConvertedFields>(converted);
  if (form == ParameterForm::LayeredFlow)
    if (auto refusal = checkConductivities(values)) return refusal;
  if (auto refusal = checkGridSize(form, values.integer("nx"), values.integer("nz"), state)) return refusal;
  if (form == ParameterForm::LayeredFlow)
    if (auto refusal = checkLayerDepth(values)) return refusal;
  const std::vector<FieldSpec>& fields = formFields(form);
  if (auto refusal = checkFlowProperties(fields, values)) return refusal;
  switch (form) {
    case ParameterForm::SingleFlow:
      storeSingleFlow(state, values);
      break;
    case ParameterForm::MultipleFlow:
      storeMultipleFlow(state, values);
      break;
    case ParameterForm::LayeredFlow:
      storeLayeredFlow(state, values);
      break;
    case ParameterForm::WellsFlow:
      storeWellsFlow(state, values);
      break;
  }
  storeFlowProperties(state, fields, values);
  return std::nullopt;
}

void storeProblemType(ProblemState& state, int32_t checkedButton) {
  state.problem.problemType = checkedButton >= 0 && checkedButton <= 3 ? checkedButton : -1;
}

}  // namespace quorlan
