// The three layers' flux: the solution's terms, each layer's conductivity times
// its head gradient.
#include "analysis/flux_kinds.h"
#include "analysis/section_field.h"
#include "model/number_text.h"

namespace quorlan::kinds::layered {

namespace {

// Checks from the top layer down and returns the first refusal. The message counts layers from 1
// and the field name from 0, so the top layer is "layer 1" and layerConductivity[0].
std::optional<std::string> refusal(const ProblemDefinition& p) {
  for (int layer = 0; layer < 3; ++layer)
    if (auto refusal = analysis::positiveForAnalysis(p.layerConductivity[layer],
                                                     "Hydraulic conductivity of layer " + text::formatD(layer + 1),
                                                     "layerConductivity[" + text::formatD(layer) + "]"))
      return refusal;
  return std::nullopt;
}

// Does not check the conductivities itself; that is left to refusal.
std::unique_ptr<analysis::FlowField> prepare(const ProblemDefinition& p) {
  return std::make_unique<analysis::SectionField>(p, analysis::layeredFluxSeries(p));
}

}  // namespace

const analysis::FluxKind& fluxKind() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const analysis::FluxKind kind{refusal, prepare};
  return kind;
}

}  // namespace quorlan::kinds::layered
