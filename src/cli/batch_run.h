// One run of quorlan-cli: the plan applied to a fresh problem state (start values,
// or the document it opens), the calculation, then the outputs.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/batch_plan.h"

namespace quorlan::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitInternalError = 1;
inline constexpr int kExitFailure = 2;  // bad usage, bad input, refused calculation, file error

// Pictures are drawn with QtGui: a QGuiApplication must exist while runBatch
// runs a plan for which this is true.
bool needsGuiApplication(const BatchPlan& plan);

// Runs the plan. The summary goes to `out`; a failure is one line on `err`, and
// then no output file is written or changed. Returns the exit status.
int runBatch(const BatchPlan& plan, std::ostream& out, std::ostream& err);

// Writes the one error line the command reports.
void reportError(std::ostream& err, const std::string& message);

}  // namespace quorlan::cli
