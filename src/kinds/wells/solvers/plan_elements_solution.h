// The plan problem with elements as a FlowSolution: the model solved once, then
// the head in metres (from Phi through the aquifer) into the grid's head field and
// the stream function Psi (m³/day) into its psi field.
#pragma once

#include <memory>

#include "kinds/wells/solvers/plan_model.h"
#include "solvers/flow_solution.h"

namespace quorlan {

class PlanElementsSolution : public FlowSolution {
 public:
  // Solves the model; throws SolutionRefused with the model's message when it cannot.
  explicit PlanElementsSolution(const ProblemDefinition& problem);

  bool evaluateGrid(const GridCoordinates& grid, FieldGridView out,
                    const CalculationOptions& options = {}) const override;

  const PlanModel& model() const { return *model_; }

  // With line or area sinks, the streamlines traced over the result's extent
  // (plan_streamlines.h).
  void completeResult(const ProblemDefinition& problem, FlowResult& result, int count) const override;

 private:
  std::shared_ptr<const PlanModel> model_;
};

// Head (m) and Psi over a grid of any model, threaded over columns: the same bits
// for any thread count.
bool evaluatePlanModelGrid(const PlanModel& model, const GridCoordinates& grid, FieldGridView out,
                           const CalculationOptions& options);

// The wells kind's solution: the classic wells solution unless the plan has elements.
std::unique_ptr<FlowSolution> prepareWellsOrElements(const ProblemDefinition& problem);

}  // namespace quorlan
