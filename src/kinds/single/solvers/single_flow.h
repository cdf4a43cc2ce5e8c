// Problem type 0: a homogeneous section beneath a water table of constant slope
// that falls from the left end to the right end, as the cosine series
// (Domenico and Palciauskas, 1973)
//   h = D + sL/2 + sum over odd k of (4sL / (pi^2 k^2)) cosh(k pi z/L) / cosh(k pi D/L) cos(k pi x/L)
// with the stream function as its harmonic conjugate.
#pragma once

#include <vector>

#include "solvers/flow_solution.h"

namespace quorlan {

// The constants of the series that depend on the parameters alone: the constant
// term and each odd term's coefficient, as the grid evaluation rounds them.
struct SingleFlowSeries {
  static constexpr int kTerms = 100;  // odd k = 1, 3, ..., 199
  float z0 = 0.0f;                    // mean elevation of the water table, the constant term
  std::vector<float> coef;            // per odd k: 4sL / (pi^2 k^2) / cosh(k pi D / L), rounded
};

SingleFlowSeries singleFlowSeries(const ProblemDefinition& problem);

class SingleFlowSolution : public FlowSolution {
 public:
  explicit SingleFlowSolution(const ProblemDefinition& problem);

  // Each node's series stops, from k = 43 on, once the term falls below a
  // millionth of the head summed so far.
  bool evaluateGrid(const GridCoordinates& grid, FieldGridView out,
                    const CalculationOptions& options = {}) const override;

 private:
  double length_;
  SingleFlowSeries series_;
};

}  // namespace quorlan
