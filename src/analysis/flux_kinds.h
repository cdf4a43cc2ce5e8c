// What the analysis does for each problem kind: the parameters its flux needs
// beyond the solution's, and its flux field. Each kind defines
// kinds::<kind>::fluxKind() in src/kinds/<kind>/analysis/; flow_field.cpp lists
// them from kinds/kind_list.h.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "analysis/flow_field.h"

namespace quorlan::analysis {

struct FluxKind {
  // The first parameter the kind's flux cannot take (a conductivity, a thickness),
  // after the porosity and the extent every kind shares; nothing when it can.
  std::optional<std::string> (*refusal)(const ProblemDefinition& problem);
  std::unique_ptr<FlowField> (*prepare)(const ProblemDefinition& problem);
};

// "LABEL (FIELD) is V; the analysis needs it above 0." when the value breaks its
// parameter's rule or is not finite.
std::optional<std::string> positiveForAnalysis(float value, const std::string& label, const std::string& field);

}  // namespace quorlan::analysis
