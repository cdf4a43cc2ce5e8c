#include "solvers/flow_solution.h"

#include <algorithm>

#include "solvers/solution_kinds.h"

namespace quorlan {

HeadAndPsi FlowSolution::at(float x, float z) const {
  HeadAndPsi value;
  const GridCoordinates node{std::span<const float>(&x, 1), std::span<const float>(&z, 1), {}};
  CalculationOptions oneThread;
  oneThread.threads = 1;
  evaluateGrid(node, FieldGridView{&value.head, &value.psi, 1}, oneThread);
  return value;
}

std::unique_ptr<FlowSolution> prepareSolution(const ProblemDefinition& problem) {
  const SolutionKind* kind = solutionKind(problem.problemType);
  return kind != nullptr ? kind->prepare(problem) : nullptr;
}

bool evaluateResultGrid(const ProblemDefinition& problem, FlowResult& r, const CalculationOptions& options,
                        int streamlineCount) {
  const SolutionKind* kind = solutionKind(problem.problemType);
  if (kind == nullptr) return true;
  const std::unique_ptr<FlowSolution> solution = kind->prepare(problem);
  const size_t columns = static_cast<size_t>(std::max(r.resultNx, 0));
  const size_t rows = static_cast<size_t>(std::max(r.resultNz, 0));
  const std::vector<int8_t> layers = kind->rowLayers ? kind->rowLayers(r.resultNz) : std::vector<int8_t>{};
  const GridCoordinates grid{std::span<const float>(r.xCoords.data(), columns),
                             std::span<const float>(r.zCoords.data(), rows), layers};
  if (!solution->evaluateGrid(grid, FieldGridView{r.headGrid.data(), r.psiGrid.data(), r.resultNz}, options))
    return false;
  r.tracedStreamlines.clear();
  if (streamlineCount > 0) solution->completeResult(problem, r, streamlineCount);
  return true;
}

}  // namespace quorlan
