#include "cli/batch_run.h"

#include <chrono>
#include <exception>
#include <new>
#include <optional>
#include <sstream>
#include <thread>

#include "cli/argument_parser.h"
#include "cli/batch_outputs.h"
#include "cli/plan_inputs.h"
#include "cli/summary_json.h"
#include "model/document_file.h"
#include "model/problem_state.h"
#include "solvers/calculate.h"

namespace quorlan::cli {

namespace {

std::optional<std::string> openDocument(const std::string& path, ProblemState& state) {
  const std::optional<std::string> error = openDocumentFile(path, state);
  if (!error) return std::nullopt;
  // The format message alone would not say which file was bad.
  if (*error == kUnexpectedFileFormat) return "\"" + path + "\": " + *error;
  return error;
}

int runChecked(const BatchPlan& plan, std::ostream& out, std::ostream& err) {
  if (auto error = checkOutputTargets(plan)) return reportError(err, *error), kExitFailure;

  ProblemState state;
  if (plan.openPath)
    if (auto error = openDocument(*plan.openPath, state)) return reportError(err, *error), kExitFailure;
  if (auto error = applyParameters(plan, state)) return reportError(err, *error), kExitFailure;
  if (auto error = applyDisplayOptions(plan, state)) return reportError(err, *error), kExitFailure;

  std::optional<double> calculateMs;
  if (plan.calculate) {
    CalculationOptions options;
    options.threads = plan.threads;
    const auto start = std::chrono::steady_clock::now();
    const std::optional<std::string> refusal = calculate(state, options);
    const auto stop = std::chrono::steady_clock::now();
    if (refusal) return reportError(err, "calculation refused: " + *refusal), kExitFailure;
    calculateMs = std::chrono::duration<double, std::milli>(stop - start).count();
  }

  // The summary is printed only once every file is in place, so a run that fails
  // prints nothing a script could take for a result.
  std::ostringstream summary;
  if (plan.summary) writeSummaryJson(state, calculateMs, summary);
  if (auto error = writeOutputFiles(plan, state)) return reportError(err, *error), kExitFailure;
  out << summary.str() << std::flush;
  return kExitSuccess;
}

}  // namespace

bool needsGuiApplication(const BatchPlan& plan) {
  return plan.picturePath.has_value();
}

void reportError(std::ostream& err, const std::string& message) {
  std::string line = message;
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  err << "quorlan-cli: " << line << '\n' << std::flush;
}

int runBatch(const BatchPlan& plan, std::ostream& out, std::ostream& err) {
  if (plan.help) {
    out << usageText() << std::flush;
    return kExitSuccess;
  }
  try {
    return runChecked(plan, out, err);
  } catch (const std::bad_alloc&) {
    reportError(err, "out of memory");
  } catch (const std::exception& failure) {
    reportError(err, std::string("internal error: ") + failure.what());
  }
  return kExitInternalError;
}

}  // namespace quorlan::cli
