// The --summary object: the sizes, extremes, intervals, levels, bands and wells of
// a problem state as one line of JSON. Reals are written with the fewest digits
// that read back as the same single-precision value.
#pragma once

#include <optional>
#include <ostream>

#include "analysis/analysis_run.h"
#include "analysis/plan_budget.h"
#include "analysis/point_probe.h"
#include "model/problem_state.h"

namespace quorlan::cli {

// calculateMs is the wall time of the calculation, or null when none ran. With an
// analysis the object gains porosity, hydraulicConductivity, pathlines and
// stagnationPoints, and for a plan captureZones and lineFluxes (with reach zones
// asked for, reachZones: line and segments, as indices from 0, time and area),
// for a section with a budget the budget.
// With `probes` (--probe) it gains `probes`: x, y (a section: z), head (null in a
// plan without a reference head), potential, qx, qy (a section: qz).
// With `elements` (a plan with elements, solved) it gains `elements` (each
// element's element, name and discharge, m³/day out of the aquifer) and
// `planBudget` (totals by kind, the elements' discharge inside the plan, the
// inflow through its edges and each edge's outflow, and the imbalance, all m³/day).
void writeSummaryJson(const ProblemState& state, std::optional<double> calculateMs, std::ostream& out,
                      const analysis::AnalysisResult* analysis = nullptr,
                      const std::vector<analysis::ProbeValues>* probes = nullptr,
                      const analysis::PlanBudget* elements = nullptr);

}  // namespace quorlan::cli
