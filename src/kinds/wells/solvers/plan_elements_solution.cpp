#include "kinds/wells/solvers/plan_elements_solution.h"

#include <algorithm>

#include "kinds/wells/solvers/plan_streamlines.h"
#include "kinds/wells/solvers/wells_flow.h"
#include "solvers/grid_sweep.h"

namespace quorlan {

PlanElementsSolution::PlanElementsSolution(const ProblemDefinition& problem) {
  auto solved = PlanModel::solve(problem);
  if (auto* refusal = std::get_if<std::string>(&solved)) throw SolutionRefused(*refusal);
  model_ = std::make_shared<const PlanModel>(std::get<PlanModel>(std::move(solved)));
}

bool PlanElementsSolution::evaluateGrid(const GridCoordinates& grid, FieldGridView out,
                                        const CalculationOptions& options) const {
  return evaluatePlanModelGrid(*model_, grid, out, options);
}

bool evaluatePlanModelGrid(const PlanModel& model, const GridCoordinates& grid, FieldGridView out,
                           const CalculationOptions& options) {
  const int nx = static_cast<int>(grid.xs.size());
  const int nz = static_cast<int>(grid.zs.size());
  if (nx <= 0 || nz <= 0) return true;
  GridSweep sweep;
  sweep.nx = nx;
  sweep.nz = nz;
  sweep.nodeCost = std::max(1, static_cast<int>(model.elements().size()));
  sweep.beginBlock = [](int, int) {};
  sweep.prepareRows = [](int, int) {};
  sweep.evaluateColumn = [&](int i, int begin, int end) {
    const double x = grid.xs[static_cast<size_t>(i)];
    for (int j = begin; j < end; ++j) {
      const double y = grid.zs[static_cast<size_t>(j)];
      const PlanField f = model.field(x, y);
      const size_t n = nodeIndex(i, j, out.rows);
      out.head[n] = static_cast<float>(model.aquiferAt(x, y).head(f.phi));
      out.psi[n] = static_cast<float>(f.psi);
    }
  };
  return runGridSweep(sweep, options);
}

std::unique_ptr<FlowSolution> prepareWellsOrElements(const ProblemDefinition& problem) {
  if (planHasElements(problem)) return std::make_unique<PlanElementsSolution>(problem);
  return std::make_unique<WellsSolution>(problem);
}

void PlanElementsSolution::completeResult(const ProblemDefinition& problem, FlowResult& r, int count) const {
  if (!planHasDistributedSinks(*model_)) return;
  const PlanStreamlineRequest request{r.plotXMin, r.plotXMax, r.plotZMin, r.plotZMax, count};
  for (const PlanStreamline& line : tracePlanStreamlines(*model_, problem, request)) {
    TracedStreamline traced{static_cast<float>(line.discharge), {}};
    traced.points.reserve(2 * line.points.size());
    for (const auto& p : line.points) {
      traced.points.push_back(static_cast<float>(p[0]));
      traced.points.push_back(static_cast<float>(p[1]));
    }
    r.tracedStreamlines.push_back(std::move(traced));
  }
}

}  // namespace quorlan
