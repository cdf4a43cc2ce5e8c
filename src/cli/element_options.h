// The batch command's plan-element options: --elements and --write-elements, the
// aquifer, the reference head, head wells, rivers, drains, walls, recharge,
// inhomogeneities and straight boundaries, and --probe (values at points, for
// every kind).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/batch_plan.h"
#include "model/problem_state.h"

namespace quorlan::cli {

bool isElementValueOption(std::string_view name);

// Reads one option into the plan; a message on bad usage.
std::optional<std::string> readElementOption(const std::string& name, const std::string& value,
                                             BatchPlan& plan);

// The rules between options, checked once every argument is read.
std::optional<std::string> elementOptionRules(const BatchPlan& plan);

// Whether any option that builds plan elements (not --probe) was given.
bool elementsRequested(const BatchPlan& plan);

// Reads --elements into the state (its wells and elements replace the problem's)
// and adds the element options, then checks the elements' rules; on a refusal
// one line naming the feature or the option.
std::optional<std::string> applyElementOptions(const BatchPlan& plan, ProblemState& state);

// The lines of --help for these options.
const char* elementUsage();

}  // namespace quorlan::cli
