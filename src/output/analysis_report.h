// The report's analysis block: what the analysis of the problem found, written
// after the stream-function grid when there is an analysis. The porosity and
// conductivity it used, the time limit, each pathline's start, end and travel
// time, the stagnation points, the plan's capture zones with their areas and a
// section's flow budget with its flow systems. Numbers use the report's "%12.3e"
// with three-digit exponents; wells and pathlines are numbered from 1, wells in
// the order the report lists them.
#pragma once

#include <ostream>

#include "analysis/analysis_run.h"
#include "model/problem_state.h"

namespace quorlan {

void writeAnalysisReport(const ProblemState& state, const analysis::AnalysisResult& result,
                         std::ostream& out);

}  // namespace quorlan
