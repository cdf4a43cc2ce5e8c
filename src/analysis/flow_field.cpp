#include "analysis/flow_field.h"

#include <cmath>

#include "analysis/elements_field.h"
#include "analysis/section_field.h"
#include "analysis/wells_field.h"
#include "model/number_text.h"
#include "model/parameters.h"
#include "model/problem_kind.h"
#include "solvers/solution_kinds.h"

namespace quorlan::analysis {

namespace {

std::string value(float v) {
  return text::formatG(v, 6);
}

// The value against its parameter's declared rule (model/parameters.h); the
// analysis needs it finite as well.
std::optional<std::string> broken(float v, const std::string& field) {
  const Parameter& parameter = *parameterNamed(std::string_view(field).substr(0, field.find('[')));
  if (auto words = ruleBroken(parameter, v)) return words;
  if (!std::isfinite(v)) return std::string("must be finite");
  return std::nullopt;
}

std::optional<std::string> positive(float v, const std::string& label, const std::string& field) {
  if (!broken(v, field)) return std::nullopt;
  return label + " (" + field + ") is " + value(v) + "; the analysis needs it above 0.";
}

}  // namespace

std::optional<std::string> analysisRefusal(const ProblemDefinition& p) {
  const SolutionKind* kind = solutionKind(p.problemType);
  if (kind == nullptr)
    return "Problem type " + text::formatD(p.problemType) + " has no solution to trace the flow in.";
  if (const auto words = broken(p.porosity, "porosity"))
    return "Porosity (porosity) is " + value(p.porosity) + "; it " + *words + ".";
  if (problemKindInfo(kind->kind).plan) {
    for (float v : {p.wellDomainXMin, p.wellDomainXMax, p.wellDomainYMin, p.wellDomainYMax})
      if (!std::isfinite(v)) return std::string("The plan's extent is not finite.");
    if (!(p.wellDomainXMax > p.wellDomainXMin) || !(p.wellDomainYMax > p.wellDomainYMin))
      return std::string(
          "The plan (wellDomainXMin to wellDomainXMax, wellDomainYMin to wellDomainYMax) has no extent.");
    if (p.wellCount() > 0)
      if (auto refusal = positive(p.aquiferThickness, "The thickness of the aquifer", "aquiferThickness"))
        return refusal;
  } else {
    if (auto refusal = positive(p.domainLength, "Length", "domainLength")) return refusal;
    if (kind->kind == ProblemKind::layered) {
      for (int layer = 0; layer < 3; ++layer)
        if (auto refusal = positive(p.layerConductivity[layer],
                                    "Hydraulic conductivity of layer " + text::formatD(layer + 1),
                                    "layerConductivity[" + text::formatD(layer) + "]"))
          return refusal;
    } else if (auto refusal =
                   positive(p.hydraulicConductivity, "Hydraulic conductivity", "hydraulicConductivity")) {
      return refusal;
    }
  }
  return kind->refusal(p);
}

std::unique_ptr<FlowField> prepareFlowField(const ProblemDefinition& problem) {
  if (analysisRefusal(problem)) return nullptr;
  switch (*problemKindOf(problem.problemType)) {
    case ProblemKind::single:
      return std::make_unique<SectionField>(problem, singleFlowFluxSeries(problem));
    case ProblemKind::multiple:
      return std::make_unique<SectionField>(problem, multipleFlowFluxSeries(problem));
    case ProblemKind::layered:
      return std::make_unique<SectionField>(problem, layeredFluxSeries(problem));
    case ProblemKind::wells:
      if (planHasElements(problem)) return prepareElementsField(problem);
      return std::make_unique<WellsField>(problem);
  }
  return nullptr;
}

}  // namespace quorlan::analysis
