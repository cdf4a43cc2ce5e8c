/*
 * Merges the analysis options of the command line with those kept in a document, in two
 * directions. storeAnalysisOptions writes the given options into the settings, and
 * runAnalysisOptions builds the options of one run from both without changing either.
 */
#include "cli/stored_analysis.h"

#include "analysis/flow_field.h"
#include "model/problem_kind.h"

namespace quorlan::cli {

void storeAnalysisOptions(const AnalysisOptions& given, AnalysisSettings& settings) {
  if (!given.pathlines.empty()) {
    // One given start drops all the stored ones; the lists are never mixed.
    settings.points.clear();
    for (const PathlineOption& start : given.pathlines)
      settings.points.push_back({start.x, start.z, start.backward});
  }
  // There is one start mode, so water-table starts win when both kinds are given.
  if (given.waterTablePathlines) {
    settings.startMode = AnalysisSettings::StartMode::waterTable;
    settings.startCount = *given.waterTablePathlines;
  } else if (given.wellPathlines) {
    settings.startMode = AnalysisSettings::StartMode::wells;
    settings.startCount = *given.wellPathlines;
  }
  if (given.captureZones) settings.captureZones = true;
  if (!given.isochrones.empty()) settings.isochrones = given.isochrones;
  if (!given.ageContours.empty()) settings.ageContours = given.ageContours;
  if (given.timeMarkers) settings.markerInterval = *given.timeMarkers;
  if (given.timeLimit) settings.timeLimit = *given.timeLimit;
}

AnalysisOptions runAnalysisOptions(const AnalysisOptions& given, const AnalysisSettings& settings,
                                   const ProblemDefinition& problem) {
  using Mode = AnalysisSettings::StartMode;
  AnalysisOptions run = given;
  const bool plan = isPlanProblem(problem.problemType);
  run.pathlines.clear();
  // The field is prepared only when there are starts to test. If none comes back, the starts are
  // kept untested.
  const std::unique_ptr<analysis::FlowField> field =
      settings.points.empty() ? nullptr : analysis::prepareFlowField(problem);
  for (const PathlineStartPoint& point : settings.points)
    if (field == nullptr || field->domain().contains(point.x, point.z))
      run.pathlines.push_back({point.x, point.z, point.backward});
  const bool counted = settings.startCount > 0;
  if (!plan && settings.startMode == Mode::waterTable && counted)
    run.waterTablePathlines = settings.startCount;
  if (plan && settings.startMode == Mode::wells && counted) run.wellPathlines = settings.startCount;
  if (plan) {
    run.captureZones = settings.captureZones;
    run.isochrones = settings.isochrones;
  } else if (given.ageContours.empty() && !settings.ageContours.empty()) {
    run.ageContours = settings.ageContours;
    run.ages = true;
  }
  // Tested before the stored marker interval and limit are added, since either would make an empty
  // run look like a request.
  if (run == AnalysisOptions{}) return run;
  if (settings.markerInterval > 0.0f) run.timeMarkers = settings.markerInterval;
  // A limit still at its starting value is left unset.
  if (settings.timeLimit != AnalysisSettings::kStartTimeLimit) run.timeLimit = settings.timeLimit;
  return run;
}

}  // namespace quorlan::cli
