// The plan's flux: minus the gradient of the wells' discharge potential.
#include "analysis/flux_kinds.h"
#include "analysis/elements_field.h"
#include "analysis/wells_field.h"
#include "kinds/wells/solvers/plan_model.h"

namespace quorlan::kinds::wells {

namespace {

std::optional<std::string> refusal(const ProblemDefinition& p) {
  if (p.wellCount() == 0) return std::nullopt;
  return analysis::positiveForAnalysis(p.aquiferThickness, "The thickness of the aquifer", "aquiferThickness");
}

// The classic wells' field, or, with elements, the solved model's (nothing when
// it cannot be solved).
std::unique_ptr<analysis::FlowField> prepare(const ProblemDefinition& p) {
  if (planHasElements(p)) return analysis::prepareElementsField(p);
  return std::make_unique<analysis::WellsField>(p);
}

}  // namespace

const analysis::FluxKind& fluxKind() {
  static const analysis::FluxKind kind{refusal, prepare};
  return kind;
}

}  // namespace quorlan::kinds::wells
