// The analysis a problem's kept settings ask for, as the window runs it after
// every calculation and a document reopens with it.
#pragma once

#include <cstdint>

#include "analysis/analysis_run.h"
#include "model/analysis_settings.h"

namespace quorlan::analysis {

// The starts, marker interval, time limit and zones of the settings; the water
// table's or the wells' starts only where the problem has them.
AnalysisRequest requestFrom(const AnalysisSettings& settings, int threads = 0);

// A rough measure of the work the settings ask for on the problem, in pathlines
// traced: the starts, and a few hundred for each zone of a well that pumps.
int64_t estimatedPathlines(const ProblemDefinition& problem, const AnalysisSettings& settings);

}  // namespace quorlan::analysis
