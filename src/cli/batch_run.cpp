/*
 * Carries out one parsed BatchPlan from start to exit status. runBatch answers help and the
 * example listing directly and passes other plans to runChecked, which fills a ProblemState,
 * calculates, analyses and writes the outputs, leaving at the first error. Later stages hold their
 * results in optionals, and the writers get a null pointer for a stage that did not run. Refusals
 * that need no solution come before the calculation. Helpers hand an error back as text, and
 * reportError turns it into the single line the user sees.
 */
#include "cli/batch_run.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <new>
#include <optional>
#include <sstream>
#include <thread>
#include <variant>
#include <vector>

#include "analysis/analysis_run.h"
#include "analysis/plan_budget.h"
#include "analysis/point_probe.h"
#include "kinds/wells/solvers/plan_model.h"
#include "cli/analysis_options.h"
#include "cli/argument_parser.h"
#include "cli/batch_interrupt.h"
#include "cli/batch_outputs.h"
#include "cli/ensemble_run.h"
#include "cli/progress_bar.h"
#include "cli/plan_inputs.h"
#include "cli/stored_analysis.h"
#include "cli/summary_json.h"
#include "model/document_file.h"
#include "model/limits.h"
#include "model/number_text.h"
#include "model/problem_kind.h"
#include "model/problem_state.h"
#include "model/worked_examples.h"
#include "plot/zoom_window.h"
#include "solvers/calculate.h"
#include "solvers/window_evaluation.h"

namespace quorlan::cli {

namespace {

// The general message for a failed allocation. The tracing step in runChecked catches its own and
// names the pathline count instead.
constexpr const char* kNotEnoughMemory =
    "Not enough memory for this run; choose a smaller grid, a smaller picture or fewer pathlines.";

// An empty return means the document is now in `state`. Only the format message gets the path put
// in front; other messages pass through as they come.
std::optional<std::string> openDocument(const std::string& path, ProblemState& state) {
  const std::optional<std::string> error = openDocumentFile(path, state);
  if (!error) return std::nullopt;
  // The format message alone would not say which file was bad.
  if (*error == kUnexpectedFileFormat) return "\"" + path + "\": " + *error;
  return error;
}

// `option` leads both messages, so the same lookup serves --example and --list-examples. An empty
// catalogue counts as an error, so a caller that gets a list has at least one example.
std::variant<std::vector<WorkedExample>, std::string> installedExamples(const char* option) {
  const std::optional<std::string> folder = findExampleFolder(runningExecutableFolder());
  if (!folder)
    return std::string(option) + ": no worked examples are installed beside this program (looked in " +
           kExampleFoldersFromExecutable[0] + " and " + kExampleFoldersFromExecutable[1] +
           " from its folder)";
  std::vector<WorkedExample> examples = readExampleCatalogue(*folder);
  if (examples.empty()) return std::string(option) + ": the examples folder " + *folder + " holds no example";
  return examples;
}

// Returns a copy of the example, because the catalogue it was found in ends with this call. An
// unknown name is answered with the names that would work: for examples a and b the message ends
// in "(examples: a, b)".
std::variant<WorkedExample, std::string> exampleDocument(const std::string& name) {
  auto installed = installedExamples("--example");
  if (auto* error = std::get_if<std::string>(&installed)) return *error;
  const auto& examples = std::get<std::vector<WorkedExample>>(installed);
  if (const WorkedExample* example = findExample(examples, name)) return *example;
  std::string names;
  for (const WorkedExample& example : examples) names += (names.empty() ? "" : ", ") + example.name;
  return "--example: no example '" + name + "' (examples: " + names + ")";
}

int listExamples(std::ostream& out, std::ostream& err) {
  auto installed = installedExamples("--list-examples");
  // The comma expression reports first and then yields the exit status; runChecked leaves in the
  // same way throughout.
  if (auto* error = std::get_if<std::string>(&installed)) return reportError(err, *error), kExitFailure;
  for (const WorkedExample& example : std::get<std::vector<WorkedExample>>(installed))
    out << example.name << '\t' << example.summary << '\n';
  out << std::flush;
  return kExitSuccess;
}

// The --view rectangle fitted to the domain, or why it cannot be shown.
std::variant<WorldRect, std::string> viewedRectangle(const WorldRect& requested, const ProblemState& state) {
  // The domain is read from state.result and not from the problem, so the caller asks for it after
  // the calculation step.
  const WorldRect domain = extentOf(state.result);
  if (const std::optional<WorldRect> visible = windowShowing(domain, requested)) return *visible;
  // The second axis is y on a plan and z in a section, although the rectangle's fields are called
  // zMin and zMax for both.
  const char* vertical = isPlanProblem(state.problem.problemType) ? "y" : "z";
  return "--view: the rectangle " + text::formatG(requested.xMin, 6) + "," +
         text::formatG(requested.xMax, 6) + "," + text::formatG(requested.zMin, 6) + "," +
         text::formatG(requested.zMax, 6) + " lies outside the domain (x " + text::formatG(domain.xMin, 6) +
         " to " + text::formatG(domain.xMax, 6) + ", " + vertical + " " + text::formatG(domain.zMin, 6) +
         " to " + text::formatG(domain.zMax, 6) + ")";
}

int runChecked(const BatchPlan& plan, std::ostream& out, std::ostream& err) {
  // Checked before a document is read, so an unusable target costs no calculation time.
  if (auto error = checkOutputTargets(plan)) return reportError(err, *error), kExitFailure;

  ProblemState state;
  std::optional<std::string> openPath = plan.openPath;
  // A named example takes the place of plan.openPath and is opened like any other document from
  // here on.
  if (plan.exampleName) {
    auto found = exampleDocument(*plan.exampleName);
    if (auto* error = std::get_if<std::string>(&found)) return reportError(err, *error), kExitFailure;
    openPath = std::get<WorkedExample>(found).documentPath;
  }
  if (openPath)
    if (auto error = openDocument(*openPath, state)) return reportError(err, *error), kExitFailure;
  // The command line's values go on top of the document's, so this has to follow the opening.
  if (auto error = applyParameters(plan, state)) return reportError(err, *error), kExitFailure;
  if (auto error = applyDisplayOptions(plan, state)) return reportError(err, *error), kExitFailure;

  // The analysis options are checked against the problem before the calculation
  // spends any time: the command line's, then those the document adds to them.
  if (plan.analysisRequested())
    if (auto error = analysisFitRefusal(plan, state.problem)) return reportError(err, *error), kExitFailure;
  storeAnalysisOptions(plan.analysis, state.analysis);
  // `run` is the plan with the merged analysis options, while `plan` stays as given. The steps
  // below pick between them: the analysis, the ensemble and the output files follow `run`.
  BatchPlan run = plan;
  run.analysis = runAnalysisOptions(plan.analysis, state.analysis, state.problem);
  const bool analysing = run.analysisRequested();
  // Checked again only when the merge changed something. The command line's own options have
  // passed by then, so a refusal here is put down to the document and quotes its path.
  if (analysing && !(run.analysis == plan.analysis))
    if (auto error = analysisFitRefusal(run, state.problem))
      return reportError(err,
                         "\"" + openPath.value_or("") + "\" holds an analysis that does not fit: " + *error),
             kExitFailure;

  // What the pathlines may hold is known before anything is traced: a run that
  // asks for more is refused before the calculation spends any time.
  AnalysisSize analysisSize;
  if (analysing) {
    // The estimate is made from the merged options, stored into fresh settings. analysisSize
    // outlives this block because the out-of-memory message further down quotes its pathline
    // count.
    AnalysisSettings asked;
    storeAnalysisOptions(run.analysis, asked);
    analysisSize = estimatedAnalysisSize(state.problem, asked);
    if (auto refusal = analysisSizeRefusal(analysisSize, asked))
      return reportError(err, *refusal), kExitFailure;
  }

  // A run that calculates keeps the problem as the calculation stores it (the
  // wells sorted by y, ...): the analysis, the report and --save see that
  // problem, whichever of them runs first.
  if (plan.calculate) {
    // Without a layout the problem is left as it stands.
    if (const std::optional<GridLayout> layout = calculationLayout(state))
      storeAsCalculated(state.problem, *layout);
  }

  // Stays empty when nothing was calculated, and the summary writer receives it in that form.
  std::optional<double> calculateMs;
  if (plan.calculate) {
    CalculationOptions options;
    options.threads = plan.threads;
    options.cancel = interruptFlag();
    // A steady clock is not moved by changes to the system time. It is read again before the
    // refusal is looked at, so the span covers calculate alone; 1.5 seconds become 1500.
    const auto start = std::chrono::steady_clock::now();
    const std::optional<std::string> refusal = calculate(state, options);
    const auto stop = std::chrono::steady_clock::now();
    if (refusal) return reportError(err, "calculation refused: " + *refusal), kExitFailure;
    calculateMs = std::chrono::duration<double, std::milli>(stop - start).count();
  }

  std::optional<analysis::AnalysisResult> result;
  if (analysing) {
    analysis::AnalysisRequest request = analysisRequest(run);
    request.pointLimit = limits::kMaxAnalysisPoints;
    // The --grid table's age column: the ages at the calculated nodes.
    if (run.analysis.ages && plan.gridPath) {
      // resultNx and resultNz say how many leading coordinates to take, and the minimum keeps the
      // copy inside the vector: 200 entries with a count of 50 give 50, while 40 entries with a
      // count of 50 give 40.
      const auto& r = state.result;
      request.ageNodeXs.assign(r.xCoords.begin(), r.xCoords.begin() + std::min<size_t>(r.xCoords.size(), r.resultNx));
      request.ageNodeZs.assign(r.zCoords.begin(), r.zCoords.begin() + std::min<size_t>(r.zCoords.size(), r.resultNz));
    }
    request.cancel = interruptFlag();
    try {
      result = analysis::runAnalysis(state.problem, request);
    } catch (const analysis::AnalysisTooLarge&) {
      return reportError(err, analysisPointsRefusal()), kExitFailure;
    } catch (const std::bad_alloc&) {
      // Caught here and not left to runBatch, so that the message can say how many pathlines were
      // asked for and what to reduce.
      return reportError(err, "Not enough memory to trace " + std::to_string(analysisSize.pathlines) +
                                  " pathlines; choose fewer pathlines or time markers."),
             kExitFailure;
    }
    if (auto error = analysisResultRefusal(run, *result)) return reportError(err, *error), kExitFailure;
  }
  // Points into `result`, which must stay in place until the outputs are written.
  const analysis::AnalysisResult* analysed = result ? &*result : nullptr;

  std::optional<ensemble::EnsembleResult> realisations;
  if (run.ensemble.asked()) {
    // The bar is drawn on `err`, which leaves `out` to the summary. It is finished before the
    // error check, so a message on the same stream does not land in an open bar.
    ProgressBar bar(err, "realisations");
    auto results = ensembleResults(run, state, interruptFlag(),
                                   [&bar](int64_t done, int64_t count) { bar.show(done, count); });
    bar.finish();
    if (auto* error = std::get_if<std::string>(&results)) return reportError(err, *error), kExitFailure;
    realisations = std::get<ensemble::EnsembleResult>(std::move(results));
  }

  // Stays empty without --view and when the view covers the domain; the output step then gets a
  // null window.
  std::optional<EvaluatedWindow> zoomed;
  if (plan.view) {
    const auto visible = viewedRectangle(*plan.view, state);
    if (auto* error = std::get_if<std::string>(&visible)) return reportError(err, *error), kExitFailure;
    // A rectangle that takes in the whole domain is the picture of the whole domain.
    if (!showsWholeDomain(extentOf(state.result), std::get<WorldRect>(visible))) {
      CalculationOptions options;
      options.threads = plan.threads;
      options.cancel = interruptFlag();
      zoomed = evaluateWindow(state, std::get<WorldRect>(visible), options);
    }
  }

  // A plan with elements: each element's discharge and the plan's budget.
  std::optional<analysis::PlanBudget> elements;
  // The budget is worked out only if this run calculated and something will use it: the summary or
  // the --write-elements file.
  if (plan.calculate && planHasElements(state.problem) && (plan.summary || plan.elements.writeElementsPath)) {
    auto outcome = analysis::planBudget(state.problem);
    if (auto* why = std::get_if<std::string>(&outcome))
      return reportError(err, "calculation refused: " + *why), kExitFailure;
    elements = std::get<analysis::PlanBudget>(std::move(outcome));
  }

  std::optional<std::vector<analysis::ProbeValues>> probes;
  if (!plan.probes.empty()) {
    std::vector<analysis::ProbePoint> points;
    // The points keep the order in which the command line gave them.
    for (const ProbeOption& p : plan.probes) points.push_back({p.x, p.y});
    auto values = analysis::probeValues(state.problem, points);
    if (auto* error = std::get_if<std::string>(&values)) return reportError(err, "--probe: " + *error), kExitFailure;
    probes = std::get<std::vector<analysis::ProbeValues>>(std::move(values));
  }

  // The summary is printed only once every file is in place, so a run that fails
  // prints nothing a script could take for a result.
  std::ostringstream summary;
  if (plan.summary)
    writeSummaryJson(state, calculateMs, summary, analysed, probes ? &*probes : nullptr,
                     elements ? &*elements : nullptr);
  // Declared out here so that the pointer handed to writeOutputFiles stays valid; filled only when
  // there is a budget to derive it from.
  std::optional<SolvedElementValues> solvedValues;
  if (elements) solvedValues = analysis::solvedElementValues(elements->elements, state.problem);
  if (auto error = writeOutputFiles(run, state, zoomed ? &*zoomed : nullptr, analysed,
                                    realisations ? &*realisations : nullptr, solvedValues ? &*solvedValues : nullptr,
                                    interruptFlag()))
    return reportError(err, *error), kExitFailure;
  writeUnlessInterrupted(out, summary.str());
  return kExitSuccess;
}

}  // namespace

// Decided from the plan alone, so a caller can ask before runBatch and create the application
// first.
bool needsGuiApplication(const BatchPlan& plan) {
  return plan.picturePath.has_value() || plan.analysis.agesPicturePath.has_value();
}

// Line breaks inside a message become blanks, which keeps one failure on one line: "a\nb" is
// written as "a b".
void reportError(std::ostream& err, const std::string& message) {
  std::string line = message;
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  writeUnlessInterrupted(err, "quorlan-cli: " + line + "\n");
}

int runBatch(const BatchPlan& plan, std::ostream& out, std::ostream& err) {
  if (plan.help) {
    out << usageText() << std::flush;
    return kExitSuccess;
  }
  // std::bad_alloc derives from std::exception, so its handler has to stand first or the general
  // one would take it. Running out of memory ends with kExitFailure, as a refused run does; other
  // standard exceptions end with kExitInternalError.
  try {
    if (plan.listExamples) return listExamples(out, err);
    return runChecked(plan, out, err);
  } catch (const std::bad_alloc&) {
    // Anything that runs out of memory on any thread ends here with nothing
    // written: the staged outputs are removed as the stack unwinds.
    reportError(err, kNotEnoughMemory);
    return kExitFailure;
  } catch (const std::exception& failure) {
    reportError(err, std::string("internal error: ") + failure.what());
  }
  return kExitInternalError;
}

}  // namespace quorlan::cli
