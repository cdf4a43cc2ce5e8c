// What the calculation does for the three layers: at least three rows per layer,
// and the layer of each row.
#include "kinds/layered/solvers/layered_flow.h"
#include "kinds/layered/solvers/layered_refusal.h"
#include "kinds/layered/solvers/layered_window.h"
#include "model/number_text.h"
#include "solvers/solution_kinds.h"

namespace quorlan::kinds::layered {

namespace {

std::string layerRowsNote(const ProblemDefinition& p, int64_t nodes) {
  return p.nz < 9 ? " (" + text::formatD(nodes) + " with the 9 rows the layers need)" : std::string();
}

// Top layer first, as documents made by earlier versions hold it.
float layeredDepth(const ProblemDefinition& p) {
  return static_cast<float>(0.0 + p.layerThickness[0] + p.layerThickness[1] + p.layerThickness[2]);
}

}  // namespace

const SolutionKind& solutionKind() {
  static const SolutionKind kind{ProblemKind::layered,    layeredFlowRefusal,
                                 layerRowsNote,           layOutLayeredRows,
                                 layOutLayeredWindowRows, prepareSolution<LayeredFlowSolution>,
                                 layeredRowLayers,        layeredDepth,
                                 layOutLayeredWindow,     closerLayeredPsi,
                                 nullptr,                 true};
  return kind;
}

}  // namespace quorlan::kinds::layered
