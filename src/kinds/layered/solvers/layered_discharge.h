// The layered section's discharge K_layer * psi (m²/day per metre of section,
// between the base and a point) summed far enough for the streamlines of equal
// discharge and a zoomed view: within about 1e-4 of its scale at every node.
//
// The grid's own series (layered_flow.h) stops after at most 999 terms, rounding
// each to single precision, with a stop that bounds psi against the largest
// layer's psi: in a layer much more conductive than the others K psi is then off
// by several tenths of a percent of its range. The pictures, reports and grids of
// a calculation keep that series; this evaluation serves only what draws K psi
// across the layers or looks closer. Each row takes the terms its depth needs,
// up to kLayeredDischargeTerms, summed in double; past term l the rest is at most
// B / l times the depth factor (|A_m| <= B / m^2, the factor falling with m once
// it falls), and the row stops once that is below its share of the discharge's
// scale (Freeze and Witherspoon, 1967, for the series).
#pragma once

#include <vector>

#include "model/problem_definition.h"
#include "solvers/calculation_options.h"
#include "solvers/flow_solution.h"

namespace quorlan {

inline constexpr int kLayeredDischargeTerms = 32768;

// K_layer * psi at every node of the grid, node (i, j) at nodeIndex(i, j, rows);
// each row in its layer (grid.rowLayers, or from its z). The same bits on any
// thread count. Empty when options.cancel stopped it or the problem is one the
// layered solution refuses.
std::vector<float> layeredDischarge(const ProblemDefinition& problem, const GridCoordinates& grid,
                                    const CalculationOptions& options = {});

}  // namespace quorlan
