// Problem type 4: the general section (general_terms.h for the series). Each
// row's series stops on the bound of what it leaves (generalSeriesEndsAfter); the
// sums run in double and are rounded once. psi is the discharge, continuous
// across the layers, so the picture traces it as one field.
#pragma once

#include "kinds/general/solvers/general_terms.h"
#include "solvers/flow_solution.h"

namespace quorlan {

class GeneralFlowSolution : public FlowSolution {
 public:
  explicit GeneralFlowSolution(const ProblemDefinition& problem);
  explicit GeneralFlowSolution(GeneralSeries series) : series_(std::move(series)) {}

  bool evaluateGrid(const GridCoordinates& grid, FieldGridView out,
                    const CalculationOptions& options = {}) const override;

  const GeneralSeries& series() const { return series_; }

 private:
  GeneralSeries series_;
};

}  // namespace quorlan
