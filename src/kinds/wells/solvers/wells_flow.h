// Problem type 3: a uniform flow in a confined aquifer with wells as point sources
// and sinks, in plan: the complex potential W(z) = -U e^(-i alpha) z
// - sum Q_w / (2 pi b) ln(z - z_w) of a uniform flow with sources and sinks
// (Strack, 1989). The potential goes to the head field, the stream function to psi.
#pragma once

#include <vector>

#include "kinds/wells/solvers/wells_terms.h"
#include "solvers/flow_solution.h"

namespace quorlan {

class WellsSolution : public FlowSolution {
 public:
  // The wells are summed in the order the problem lists them; the calculation has
  // sorted them by y before it evaluates.
  explicit WellsSolution(const ProblemDefinition& problem);

  bool evaluateGrid(const GridCoordinates& grid, FieldGridView out,
                    const CalculationOptions& options = {}) const override;

 private:
  double velocity_;
  WellsFactors factors_;
  std::vector<float> wellX_;
  std::vector<float> wellY_;
};

}  // namespace quorlan
