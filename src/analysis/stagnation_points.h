// Stagnation points: where the flux vanishes, inside the plan or strictly inside a
// section.
//
// Plan: the zeros of the complex velocity w(z) = U e^(-ia) + sum_w c_w / (z - z_w)
// are those of the polynomial p(z) = w(z) prod_w (z - z_w) of degree N (N - 1
// when U = 0). All its roots are found together by the Aberth-Ehrlich iteration,
// whose correction needs only p'/p = w'/w + sum_w 1 / (z - z_w), so p is never
// expanded into coefficients; each root starts at the stagnation point its well
// would have alone and is polished by Newton's method on w itself. Roots on a
// well (of coincident wells, whose poles p counts twice) are not stagnation points.
//
// Section: the flux is sampled on a grid; every cell over which both components
// change sign seeds Newton's method with the analytic Jacobian.
#pragma once

#include <vector>

#include "analysis/flow_field.h"

namespace quorlan::analysis {

class WellsField;
class SectionField;

// Within `within` (empty: the plan).
std::vector<Vector2> planStagnationPoints(const WellsField& field, int threads = 0,
                                          const Domain* within = nullptr);
std::vector<Vector2> sectionStagnationPoints(const SectionField& field);
// A plan with elements, where no polynomial holds the zeros (line and area sinks):
// the flux sampled on kElementSamples² nodes over the plan, each cell over which
// both components change sign polished by Newton's method; the singular cells of
// sinks do not converge to a vanishing flux and are dropped.
inline constexpr int kElementSamples = 129;
std::vector<Vector2> elementStagnationPoints(const FlowField& field);
// Either, by the field's kind; ordered by x, then z.
std::vector<Vector2> stagnationPoints(const FlowField& field, int threads = 0);

}  // namespace quorlan::analysis
