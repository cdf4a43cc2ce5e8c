// The geometry of the section problems as their parameters define it, for
// drawing what the result grid does not hold: the water table and the layers.
#pragma once

#include <array>
#include <optional>

#include "model/problem_definition.h"

namespace quorlan {

// The prescribed water table of a section at x, as a height above the base: the
// head the series reproduce along the top. Single flow system: D + s (L - x);
// multiple flow systems: D + (H / L) x + A sin(2 pi n x / L); three layers: the
// thickness plus the rise of the segments from x = 0; the general section: its
// profile as given. Each kind's rule is in its folder. Nothing for the plan and
// for a type without a kind.
std::optional<double> waterTableElevation(const ProblemDefinition& problem, double x);

// The layered problem's layer tops above the base, bottom layer first: T3,
// T3 + T2, T3 + T2 + T1.
std::array<double, 3> layerTops(const ProblemDefinition& problem);

}  // namespace quorlan
