// The analysis as the picture draws it: pathlines and steady zone outlines as
// lines, a tick across the pathline at each time marker, the stagnation points
// marked, and the isochrones as lines of their own colour labelled with their time.
#pragma once

#include <string>

#include "analysis/analysis_run.h"
#include "plot/flow_net_overlay.h"

namespace quorlan::analysis {

FlowNetOverlay analysisOverlay(const AnalysisResult& result);

// "100 days (0.274 years)": an isochrone's travel time as its label says it.
std::string isochroneLabel(double days);

}  // namespace quorlan::analysis
