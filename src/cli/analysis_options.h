// The batch command's analysis options: reading them, the rules between them and
// the outputs, and whether they fit the problem.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "analysis/analysis_run.h"
#include "cli/batch_plan.h"

namespace quorlan::cli {

bool isAnalysisValueOption(std::string_view name);
bool isAnalysisFlag(std::string_view name);

// Reads one analysis option into the plan; a message on bad usage.
std::optional<std::string> readAnalysisOption(const std::string& name, const std::string& value,
                                              BatchPlan& plan);
std::optional<std::string> readAnalysisFlag(const std::string& name, BatchPlan& plan);

// The rules between options, checked once every argument is read.
std::optional<std::string> analysisOptionRules(const BatchPlan& plan);

// Whether the options fit the problem (kind, starts inside the domain, lines
// clear of the wells, how many pathlines), before anything is calculated.
std::optional<std::string> analysisFitRefusal(const BatchPlan& plan, const ProblemDefinition& problem);

analysis::AnalysisRequest analysisRequest(const BatchPlan& plan);

// What the results break that the options promised (more time markers on a
// pathline than it may carry).
std::optional<std::string> analysisResultRefusal(const BatchPlan& plan,
                                                 const analysis::AnalysisResult& result);

// The lines of --help for these options.
const char* analysisUsage();

}  // namespace quorlan::cli
