// An analytic solution prepared for one problem: head and stream function over
// any grid of coordinates, or at one point.
//
// Each solution is built once from the problem's parameters (its per-term
// constants), then evaluated as often as wanted. The grid evaluation and the
// point evaluation run the same per-node series with the same stop rules and
// roundings, so a point at a node's coordinates gets the node's bits.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>

#include "model/flow_result.h"
#include "model/problem_definition.h"
#include "solvers/calculation_options.h"

namespace quorlan {

struct HeadAndPsi {
  float head = 0.0f;
  float psi = 0.0f;
  bool operator==(const HeadAndPsi&) const = default;
};

// The coordinates a grid is evaluated at: column x values and row z values (plan:
// y), in any order the caller lays out.
struct GridCoordinates {
  std::span<const float> xs;
  std::span<const float> zs;
  // Layered problem: the layer of each row (1 top, 2 middle, 3 bottom). Empty: each
  // row's layer follows from its z, an interface belonging to the layer below.
  std::span<const int8_t> rowLayers;
};

// Where a grid evaluation writes: node (i, j) at nodeIndex(i, j, rows) of both fields.
struct FieldGridView {
  float* head = nullptr;
  float* psi = nullptr;
  int64_t rows = 0;
};

// Thrown while a solution is prepared when the problem's own equations cannot be
// solved (the plan's elements); its text is the calculation's refusal.
struct SolutionRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class FlowSolution {
 public:
  virtual ~FlowSolution() = default;

  // Fills every node of the grid. Returns false when options.cancel stopped it;
  // the fields are then partly written.
  virtual bool evaluateGrid(const GridCoordinates& grid, FieldGridView out,
                            const CalculationOptions& options = {}) const = 0;

  // Head and stream function at (x, z): the grid evaluation of that one node.
  virtual HeadAndPsi at(float x, float z) const;

  // What the result holds beyond its grids: a plan whose psi is multivalued traces
  // `count` streamlines over the result's extent. Nothing for every other solution.
  virtual void completeResult(const ProblemDefinition&, FlowResult&, int /*count*/) const {}
};

// The solution of the problem's kind, or nullptr for a problemType without one.
std::unique_ptr<FlowSolution> prepareSolution(const ProblemDefinition& problem);

// The problem's solution over the grid its result is laid out with (resultNx by
// resultNz nodes, see grid_layout.h), into its grids. A type without a kind leaves
// them as they are. Returns false when cancelled.
// With streamlineCount > 0 the solution then completes the result
// (FlowSolution::completeResult).
bool evaluateResultGrid(const ProblemDefinition& problem, FlowResult& result,
                        const CalculationOptions& options = {}, int streamlineCount = 0);

}  // namespace quorlan
