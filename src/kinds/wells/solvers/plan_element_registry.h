// The builders of the plan's elements, in the order their fields are summed.
// Adding an element kind: its class in a new file of this folder, whose builder
// makes its elements from the definition, and one line in
// plan_element_registry.cpp.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "kinds/wells/solvers/plan_element.h"
#include "kinds/wells/solvers/plan_model.h"

namespace quorlan {

struct PlanBuildContext {
  const ProblemDefinition& problem;
  const PlanAquiferModel& aquifer;
  const BoundaryImages& boundaries;
};

using PlanElementList = std::vector<std::unique_ptr<PlanElement>>;
// Appends the elements of its kind, or says what in the definition it cannot take,
// naming the element ("river 2 (Rhine): ...").
using PlanElementBuilder = std::optional<std::string> (*)(const PlanBuildContext& context, PlanElementList& out);

std::span<const PlanElementBuilder> planElementBuilders();

// "river 2" or "river 2 (Rhine)": an element of the definition's lists, counted from 1.
std::string elementLabel(const char* kind, int index, const std::string& name);

}  // namespace quorlan
