// The batch command's ensemble options: --realizations, --seed, --vary and
// --map-nodes, and the output they feed, --probability-map.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/batch_plan.h"

namespace quorlan::cli {

bool isEnsembleValueOption(std::string_view name);
std::optional<std::string> readEnsembleOption(const std::string& name, const std::string& value,
                                              BatchPlan& plan);
// What the options need of each other, once all are read.
std::optional<std::string> ensembleOptionRules(const BatchPlan& plan);

const char* ensembleUsage();

}  // namespace quorlan::cli
