/*
 * Decides whether a problem can be analysed and, if so, has its kind build the flow field.
 * analysisRefusal checks the shared demands first (a solution, the porosity, the extent), then the
 * kind's flux, then the solution's own, and returns the first objection as text. prepareFlowField
 * runs the same checks before calling the kind's prepare, so a refused problem never reaches it.
 */
#include "analysis/flow_field.h"

#include <array>
#include <cmath>

#include "analysis/flux_kinds.h"
#include "model/number_text.h"
#include "model/parameters.h"
#include "model/problem_kind.h"
#include "solvers/solution_kinds.h"

// Each kind's flux, in its folder (src/kinds/<kind>/analysis/).
#define QUORLAN_KIND(name, storedType)   \
  namespace quorlan::kinds::name {       \
  const analysis::FluxKind& fluxKind();  \
  }
#include "kinds/kind_list.h"
#undef QUORLAN_KIND

namespace quorlan::analysis {

namespace {

std::string value(float v) {
  return text::formatG(v, 6);
}

// The value against its parameter's declared rule (model/parameters.h); the
// analysis needs it finite as well.
std::optional<std::string> broken(float v, const std::string& field) {
  // The rule is looked up by the name before any bracket, so "name[1]" uses "name"; without a
  // bracket find gives npos and the whole text is kept. The name must belong to a declared
  // parameter, since the result is dereferenced at once.
  const Parameter& parameter = *parameterNamed(std::string_view(field).substr(0, field.find('[')));
  if (auto words = ruleBroken(parameter, v)) return words;
  if (!std::isfinite(v)) return std::string("must be finite");
  return std::nullopt;
}

}  // namespace

namespace {

const FluxKind& fluxKindOf(ProblemKind kind) {
  // Filled in the order of kind_list.h and indexed by the enum's value, so the list and
  // ProblemKind must keep the same order.
  static const std::array<const FluxKind*, kProblemKindCount> kinds{
#define QUORLAN_KIND(name, storedType) &::quorlan::kinds::name::fluxKind(),
#include "kinds/kind_list.h"
#undef QUORLAN_KIND
  };
  return *kinds[static_cast<size_t>(kind)];
}

}  // namespace

std::optional<std::string> positiveForAnalysis(float v, const std::string& label, const std::string& field) {
  if (!broken(v, field)) return std::nullopt;
  return label + " (" + field + ") is " + value(v) + "; the analysis needs it above 0.";
}

std::optional<std::string> analysisRefusal(const ProblemDefinition& p) {
  const SolutionKind* kind = solutionKind(p.problemType);
  if (kind == nullptr)
    return "Problem type " + text::formatD(p.problemType) + " has no solution to trace the flow in.";
  if (const auto words = broken(p.porosity, "porosity"))
    return "Porosity (porosity) is " + value(p.porosity) + "; it " + *words + ".";
  if (problemKindInfo(kind->kind).plan) {
    for (float v : {p.wellDomainXMin, p.wellDomainXMax, p.wellDomainYMin, p.wellDomainYMax})
      if (!std::isfinite(v)) return std::string("The plan's extent is not finite.");
    // Equal bounds are refused as well as reversed ones: 0 to 0 has no extent.
    if (!(p.wellDomainXMax > p.wellDomainXMin) || !(p.wellDomainYMax > p.wellDomainYMin))
      return std::string(
          "The plan (wellDomainXMin to wellDomainXMax, wellDomainYMin to wellDomainYMax) has no extent.");
  } else if (auto refusal = positiveForAnalysis(p.domainLength, "Length", "domainLength")) {
    return refusal;
  }
  if (auto refusal = fluxKindOf(kind->kind).refusal(p)) return refusal;
  return kind->refusal(p);
}

std::unique_ptr<FlowField> prepareFlowField(const ProblemDefinition& problem) {
  if (analysisRefusal(problem)) return nullptr;
  return fluxKindOf(*problemKindOf(problem.problemType)).prepare(problem);
}

}  // namespace quorlan::analysis
