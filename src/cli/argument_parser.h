// Reads the command line of quorlan-cli into a BatchPlan. Options take their
// value as the next argument or after '=' (--grid out.csv, --grid=out.csv).
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "cli/batch_plan.h"

namespace quorlan::cli {

// `arguments` excludes the program name. On bad usage, one line naming what is wrong.
std::variant<BatchPlan, std::string> parseArguments(const std::vector<std::string>& arguments);

// The text --help prints.
std::string usageText();

}  // namespace quorlan::cli
