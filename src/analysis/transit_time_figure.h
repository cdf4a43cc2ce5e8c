// The transit-time distribution of an analysis as the figure draws it
// (plot/transit_time_chart.h): the whole section, then each flow system that
// discharges water, with its samples, statistics and colour.
#pragma once

#include "analysis/analysis_run.h"
#include "plot/transit_time_chart.h"

namespace quorlan::analysis {

// "Flow system 2 (local)", numbered from 1 in the budget's order.
std::string flowSystemCurveName(size_t index, const FlowSystem& system);

TransitTimeChart transitTimeChart(const WaterAges& ages, Color wholeColor = kBlack);

}  // namespace quorlan::analysis
