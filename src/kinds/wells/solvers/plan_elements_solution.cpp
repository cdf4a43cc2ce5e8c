/*
 * Solves a plan with elements once, on construction, and then reads heads, stream function and
 * streamlines from that one model, which stays constant. A grid is evaluated in chunks of columns,
 * each with its own box expansions, and every node's potential becomes a head through the aquifer
 * at that node. Plans without elements go to the classic wells solution instead.
 */
#include "kinds/wells/solvers/plan_elements_solution.h"

#include <algorithm>

#include "kinds/wells/solvers/plan_streamlines.h"
#include "kinds/wells/solvers/wells_flow.h"
#include "solvers/grid_sweep.h"

namespace quorlan {

PlanElementsSolution::PlanElementsSolution(const ProblemDefinition& problem) {
  auto solved = PlanModel::solve(problem);
  // A string in the variant is the model's refusal; it must be thrown before the next line, which
  // takes the PlanModel alternative.
  if (auto* refusal = std::get_if<std::string>(&solved)) throw SolutionRefused(*refusal);
  model_ = std::make_shared<const PlanModel>(std::get<PlanModel>(std::move(solved)));
}

bool PlanElementsSolution::evaluateGrid(const GridCoordinates& grid, FieldGridView out,
                                        const CalculationOptions& options) const {
  return evaluatePlanModelGrid(*model_, grid, out, options);
}

bool evaluatePlanModelGrid(const PlanModel& model, const GridCoordinates& grid, FieldGridView out,
                           const CalculationOptions& options) {
  const int64_t nx = static_cast<int64_t>(grid.xs.size());
  const int64_t nz = static_cast<int64_t>(grid.zs.size());
  // An empty grid counts as done; this also keeps minmax_element's iterators below from being
  // dereferenced at the end.
  if (nx <= 0 || nz <= 0) return true;
  // Columns in chunks about a box wide, so that a chunk makes each of its boxes once.
  const auto [xMin, xMax] = std::minmax_element(grid.xs.begin(), grid.xs.end());
  const double spacing = nx > 1 ? (static_cast<double>(*xMax) - *xMin) / static_cast<double>(nx - 1) : 0.0;
  // With boxes 50 m wide and columns 2 m apart a chunk has 25 columns; a single column, or columns
  // all at one x, gives spacing 0 and one chunk. The thread count plays no part in the size.
  const int64_t chunk = spacing > 0.0 ? std::clamp<int64_t>(static_cast<int64_t>(model.boxSize() / spacing), 1, nx) : nx;
  int64_t done = 0;
  const auto progress = [&](int64_t columns) {
    done += columns;
    if (options.progress) options.progress(static_cast<double>(done) / static_cast<double>(nx));
  };
  return parallelChunks(
      nx, chunk, options.threads, options.cancel,
      [&](int64_t begin, int64_t end) {
        // Made inside the chunk, so that no two chunks share box state.
        PlanBoxes boxes(model);
        for (int64_t i = begin; i < end; ++i) {
          const double x = grid.xs[static_cast<size_t>(i)];
          for (int64_t j = 0; j < nz; ++j) {
            // The grid's second axis, zs, carries the plan's y.
            const double y = grid.zs[static_cast<size_t>(j)];
            const PlanField f = boxes.field(x, y);
            const size_t n = nodeIndex(i, j, out.rows);
            // The aquifer is looked up at each node, since an inhomogeneity turns the same Phi
            // into a different head.
            out.head[n] = static_cast<float>(model.aquiferAt(x, y).head(f.phi));
            out.psi[n] = static_cast<float>(f.psi);
          }
        }
      },
      progress);
}

std::unique_ptr<FlowSolution> prepareWellsOrElements(const ProblemDefinition& problem) {
  // This branch solves the model at once, so SolutionRefused can be thrown from here.
  if (planHasElements(problem)) return std::make_unique<PlanElementsSolution>(problem);
  return std::make_unique<WellsSolution>(problem);
}

void PlanElementsSolution::completeResult(const ProblemDefinition& problem, FlowResult& r, int count) const {
  if (!planHasDistributedSinks(*model_)) return;
  const PlanStreamlineRequest request{r.plotXMin, r.plotXMax, r.plotZMin, r.plotZMax, count};
  for (const PlanStreamline& line : tracePlanStreamlines(*model_, problem, request)) {
    TracedStreamline traced{static_cast<float>(line.discharge), {}};
    // Points are stored flat as x, y, x, y, hence two floats for each.
    traced.points.reserve(2 * line.points.size());
    for (const auto& p : line.points) {
      traced.points.push_back(static_cast<float>(p[0]));
      traced.points.push_back(static_cast<float>(p[1]));
    }
    r.tracedStreamlines.push_back(std::move(traced));
  }
}

}  // namespace quorlan
