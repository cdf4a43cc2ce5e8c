// What the calculation does for each problem kind: the parameters it refuses, how
// it lays out the rows, and its solution, made from the kinds' entries in their
// folders. Extent, plan rule and node estimate
// are the kind's too, in model/problem_kind.h.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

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
