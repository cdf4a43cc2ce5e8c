/*
 * Turns computed transit times into chart curves: the first takes every sample of the section,
 * stagnant ones included, and each later one takes the samples traced back to a single flow
 * system.
 */
#include "analysis/transit_time_figure.h"

namespace quorlan::analysis {

namespace {

TransitTimeCurve curveOf(std::string name, Color color, const TransitTimeStatistics& stats) {
  TransitTimeCurve curve;
  curve.name = std::move(name);
  curve.color = color;
  curve.mean = stats.mean;
  curve.median = stats.median;
  curve.p05 = stats.p05;
  curve.p95 = stats.p95;
  curve.discharge = stats.discharge;
  return curve;
}

}  // namespace

std::string flowSystemCurveName(size_t index, const FlowSystem& system) {
  return "Flow system " + std::to_string(index + 1) + " (" + flowSystemKindName(system.kind) + ")";
}

TransitTimeChart transitTimeChart(const WaterAges& ages, Color wholeColor) {
  TransitTimeChart chart;
  const TransitTimes& t = ages.transitTimes;
  chart.curves.push_back(curveOf("Whole section", wholeColor, t.whole));
  for (const TransitSample& s : t.samples) chart.curves[0].samples.push_back({s.time, s.weight});
  for (size_t k = 0; k < t.systems.size() && k < ages.flowSystems.size(); ++k) {
    // A system without samples is left out, yet k still counts it: if the first of three is empty,
    // the other two are still named 2 and 3 and keep the colours of those indices.
    if (t.systems[k].samples == 0) continue;
    TransitTimeCurve curve = curveOf(flowSystemCurveName(k, ages.flowSystems[k]), flowSystemCurveColor(k), t.systems[k]);
    for (const TransitSample& s : t.samples)
      if (s.flowSystem == static_cast<int>(k)) curve.samples.push_back({s.time, s.weight});
    chart.curves.push_back(std::move(curve));
  }
  return chart;
}

}  // namespace quorlan::analysis
