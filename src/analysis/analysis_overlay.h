// The analysis as the picture draws it: pathlines and zone outlines as lines, a
// tick across the pathline at each time marker, the stagnation points marked.
#pragma once

#include "analysis/analysis_run.h"
#include "plot/flow_net_overlay.h"

namespace quorlan::analysis {

FlowNetOverlay analysisOverlay(const AnalysisResult& result);

}  // namespace quorlan::analysis
