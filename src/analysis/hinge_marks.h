// The hinge points a picture marks on a section's water table when its
// annotations ask for them: where the vertical flux at the top changes sign,
// between a recharge and a discharge area.
#pragma once

#include <vector>

#include "model/problem_state.h"
#include "plot/contour_tracer.h"

namespace quorlan::analysis {

// At the top of the section, for the state's problem; none for a plan, for a
// problem the analysis cannot take, or when the annotation is off. The budget
// behind them samples the whole water table; a front that draws the same problem
// often keeps the answer (the window's HingeMarkCache).
std::vector<WorldPoint> hingePointMarks(const ProblemState& state);

}  // namespace quorlan::analysis
