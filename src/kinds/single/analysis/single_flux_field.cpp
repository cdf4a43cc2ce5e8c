// The single flow system's flux: its series summed to convergence, times the
// section's conductivity.
#include "analysis/flux_kinds.h"
#include "analysis/section_field.h"

namespace quorlan::kinds::single {

namespace {

std::optional<std::string> refusal(const ProblemDefinition& p) {
  return analysis::positiveForAnalysis(p.hydraulicConductivity, "Hydraulic conductivity", "hydraulicConductivity");
}

std::unique_ptr<analysis::FlowField> prepare(const ProblemDefinition& p) {
  return std::make_unique<analysis::SectionField>(p, analysis::singleFlowFluxSeries(p));
}

}  // namespace

const analysis::FluxKind& fluxKind() {
  static const analysis::FluxKind kind{refusal, prepare};
  return kind;
}

}  // namespace quorlan::kinds::single
