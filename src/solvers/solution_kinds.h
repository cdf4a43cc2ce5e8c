// What the calculation does for each problem kind: the parameters it refuses, how
// it lays out the rows, and its solution, made from the kinds' entries in their
// folders. Extent, plan rule and node estimate
// are the kind's too, in model/problem_kind.h.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/picture_window.h"
#include "model/problem_kind.h"
#include "model/problem_state.h"
#include "solvers/flow_solution.h"
#include "solvers/grid_layout.h"

namespace quorlan {

struct SolutionKind {
  ProblemKind kind;
  // The first of this problem's own parameters that cannot be calculated, as a
  // message naming its form label and field; the checks all sections or all plans
  // share come before it.
  std::optional<std::string> (*refusal)(const ProblemDefinition& problem);
  // How the rows grow beyond nx * nz, for the node-cap refusal ("" when they do not).
  std::string (*addedRowsNote)(const ProblemDefinition& problem, int64_t nodes);
  // The rows after the evenly spaced layout of a calculation and of a zoomed
  // window (null: those rows stand).
  void (*layOutRows)(const ProblemDefinition& problem, GridLayout& layout);
  void (*layOutWindowRows)(const ProblemDefinition& problem, GridLayout& layout);
  std::unique_ptr<FlowSolution> (*prepare)(const ProblemDefinition& problem);
  // The layer of each row of a calculated grid of `rows` rows (null: the solution
  // needs none).
  std::vector<int8_t> (*rowLayers)(int32_t rows);
  // A section's depth, the height of its top above the base (null: domainDepth).
  float (*sectionDepth)(const ProblemDefinition& problem) = nullptr;
  // A zoomed window of the problem (window_evaluation.h; null: its grid is all it
  // needs): what the window's drawing needs to know of the layers, given once
  // its rows are laid out, and psi summed closer than the grid's series, after
  // the grid is evaluated (false when cancelled).
  void (*layOutWindow)(const ProblemState& document, const ProblemState& window, const GridLayout& layout,
                       PictureWindow& out, const CalculationOptions& options) = nullptr;
  bool (*closerWindowPsi)(const ProblemDefinition& problem, const GridCoordinates& grid, FlowResult& result,
                          const CalculationOptions& options) = nullptr;
  // The kind's part of the compatibility step (grid_layout.h): the order of the
  // wells by y its solution sums in (null: none), and whether the definition has
  // always kept its sectionDepth as domainDepth.
  std::vector<int32_t> (*solvedWellOrder)(const ProblemDefinition& problem) = nullptr;
  bool storesSectionDepth = false;
};

// The kind's entry, or nullptr for a problemType without a kind (no solution runs).
// Each kind defines kinds::<kind>::solutionKind() in src/kinds/<kind>/solvers/.
const SolutionKind* solutionKind(int32_t problemType);

// For the kinds' entries: a kind whose rows do not grow, and a solution made from
// the definition.
std::string noAddedRows(const ProblemDefinition& problem, int64_t nodes);
template <typename Solution>
std::unique_ptr<FlowSolution> prepareSolution(const ProblemDefinition& problem) {
  return std::make_unique<Solution>(problem);
}

}  // namespace quorlan
