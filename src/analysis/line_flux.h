// The discharge through a line segment in plan, in m3/day, positive to the right
// of the walk from P1 to P2: the uniform flow's share plus each well's share of
// its rate, the fraction of the full turn the segment subtends at the well,
//   b (q_uniform . n_right) |P2 - P1| + sum_w Q_w dtheta_w / (2 pi),
// dtheta_w in (-pi, pi) the angle from P1 to P2 seen from well w, counted
// counter-clockwise. This is -b times the rise of the stream function along the
// segment with the well terms' branch cuts kept out of the way (Strack, 1989).
#pragma once

#include <optional>

#include "analysis/wells_field.h"

namespace quorlan::analysis {

struct FluxLine {
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

// The first well on the segment (within 1e-9 of its length), if any: there the
// discharge has no value.
std::optional<int> wellOnLine(const WellsField& field, const FluxLine& line);

// The discharge; the segment must have a length and no well on it.
double lineDischarge(const WellsField& field, const FluxLine& line);

}  // namespace quorlan::analysis
