// Problem type 0: a homogeneous section beneath a water table of constant slope
// that falls from the left end to the right end, as the cosine series
// (Domenico and Palciauskas, 1973)
//   h = D + sL/2 + sum over odd k of (4sL / (pi^2 k^2)) cosh(k pi z/L) / cosh(k pi D/L) cos(k pi x/L)
// with the stream function as its harmonic conjugate.
#pragma once

#include <vector>

#include "solvers/flow_solution.h"

namespace quorlan {

class SingleFlowSolution : public FlowSolution {
 public:
  explicit SingleFlowSolution(const ProblemDefinition& problem);

  // Each node's series stops, from k = 43 on, once the term falls below a
  // millionth of the head summed so far.
  bool evaluateGrid(const GridCoordinates& grid, FieldGridView out,
                    const CalculationOptions& options = {}) const override;

 private:
  double length_;
  float z0_;                 // mean elevation of the water table, the constant term
  std::vector<float> coef_;  // per odd k: 4sL / (pi^2 k^2) / cosh(k pi D / L), rounded
};

}  // namespace quorlan
