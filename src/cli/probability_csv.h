// The probability maps of an ensemble as CSV: x,y,well,time,probability,stderr,
// map by map (well by well, the steady zone's time "inf" first, then each
// isochrone), each map's nodes row by row from the plan's lowest y.
#pragma once

#include <ostream>

#include "ensemble/capture_map.h"

namespace quorlan::cli {

void writeProbabilityCsv(const ensemble::CaptureCounts& counts, std::ostream& out);

}  // namespace quorlan::cli
