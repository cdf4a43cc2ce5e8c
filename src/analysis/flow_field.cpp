#include "analysis/flow_field.h"

#include <cmath>

#include "analysis/section_field.h"
#include "analysis/wells_field.h"
#include "model/number_text.h"
#include "model/problem_kind.h"
#include "solvers/solution_kinds.h"

namespace quorlan::analysis {

namespace {

std::string value(float v) {
  return text::formatG(v, 6);
}

std::optional<std::string> positive(float v, const std::string& label, const std::string& field) {
  if (std::isfinite(v) && v > 0.0f) return std::nullopt;
  return label + " (" + field + ") is " + value(v) + "; the analysis needs it above 0.";
}

}  // namespace

std::optional<std::string> analysisRefusal(const ProblemDefinition& p) {
  const SolutionKind* kind = solutionKind(p.problemType);
  if (kind == nullptr)
    return "Problem type " + text::formatD(p.problemType) + " has no solution to trace the flow in.";
  if (!(std::isfinite(p.porosity) && p.porosity > 0.0f && p.porosity <= 1.0f))
    return "Porosity (porosity) is " + value(p.porosity) + "; it must be above 0 and at most 1.";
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
      return std::make_unique<WellsField>(problem);
  }
  return nullptr;
}

}  // namespace quorlan::analysis
