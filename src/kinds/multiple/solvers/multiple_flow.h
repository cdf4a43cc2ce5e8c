// Problem type 1: a homogeneous section beneath a water table that rises linearly
// to the right and carries a sinusoidal relief, so that local flow systems nest in
// the regional one (Tóth, 1963). Cosine series in x with cosh depth functions.
#pragma once

#include <vector>

#include "kinds/multiple/solvers/multiple_flow_coefficients.h"
#include "solvers/flow_solution.h"

namespace quorlan {

class MultipleFlowSolution : public FlowSolution {
 public:
  explicit MultipleFlowSolution(const ProblemDefinition& problem);

  // Each node's series stops when the envelopes of two consecutive terms (the
  // terms without their cos or sin factor) fall below a millionth of the head, so
  // that nodes where cos(k pi x / L) happens to vanish still converge.
  bool evaluateGrid(const GridCoordinates& grid, FieldGridView out,
                    const CalculationOptions& options = {}) const override;

 private:
  double length_;
  MultipleFlowConstants constants_;
  std::vector<float> ck_;  // cosine coefficient of the water table per term
  std::vector<float> kd_;  // k pi D / L per term, rounded
};

}  // namespace quorlan
