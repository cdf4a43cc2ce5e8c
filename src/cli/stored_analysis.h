// The analysis a document keeps, in a run of the batch command. The starts and
// settings an opened document holds count as if they had been given on the
// command line, and the command line's replace them kind by kind, as --well
// replaces the stored wells: the given starts (--pathline and
// --backward-pathline together), the start mode and count
// (--water-table-pathlines or --well-pathlines), --capture-zones, --isochrones,
// --time-markers and --time-limit. --save keeps what the run used.
#pragma once

#include "cli/batch_plan.h"
#include "model/analysis_settings.h"

namespace quorlan::cli {

// Stores the command line's analysis options in the settings, each kind given
// replacing the stored one.
void storeAnalysisOptions(const AnalysisOptions& given, AnalysisSettings& settings);

// The options the run analyses with: the command line's, and besides them the
// settings, as options. What the problem has no place for (a section's capture
// zones, a plan's water-table starts, a start outside the domain a changed
// parameter left it beyond) is left out of the run, as the window leaves it out,
// and kept in the settings; the time markers and limit come in only where there
// is something to analyse. Nothing when neither asks for anything.
AnalysisOptions runAnalysisOptions(const AnalysisOptions& given, const AnalysisSettings& settings,
                                   const ProblemDefinition& problem);

}  // namespace quorlan::cli
