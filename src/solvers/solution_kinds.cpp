#include "solvers/solution_kinds.h"

#include <array>

#include "kinds/layered/solvers/layered_flow.h"
#include "kinds/multiple/solvers/multiple_flow.h"
#include "kinds/single/solvers/single_flow.h"
#include "kinds/wells/solvers/wells_flow.h"
#include "kinds/wells/solvers/wells_rows.h"
#include "model/number_text.h"
#include "solvers/calculation_refusal.h"

namespace quorlan {

namespace {

std::string noAddedRows(const ProblemDefinition&, int64_t) {
  return {};
}
std::string layerRowsNote(const ProblemDefinition& p, int64_t nodes) {
  return p.nz < 9 ? " (" + text::formatD(nodes) + " with the 9 rows the layers need)" : std::string();
}
std::string wellRowsNote(const ProblemDefinition& p, int64_t nodes) {
  return p.wellCount() > 0 ? " (" + text::formatD(nodes) + " with the rows beside the wells)" : std::string();
}

template <typename Solution>
std::unique_ptr<FlowSolution> prepare(const ProblemDefinition& problem) {
  return std::make_unique<Solution>(problem);
}

constexpr std::array<SolutionKind, 4> kKinds{{
    {ProblemKind::single, singleFlowRefusal, noAddedRows, nullptr, nullptr, prepare<SingleFlowSolution>,
     nullptr},
    {ProblemKind::multiple, multipleFlowRefusal, noAddedRows, nullptr, nullptr, prepare<MultipleFlowSolution>,
     nullptr},
    {ProblemKind::layered, layeredFlowRefusal, layerRowsNote, layOutLayeredRows, layOutLayeredWindowRows,
     prepare<LayeredFlowSolution>, layeredRowLayers},
    {ProblemKind::wells, wellsRefusal, wellRowsNote, layOutWellRows, layOutWellRows, prepare<WellsSolution>,
     nullptr},
}};

}  // namespace

const SolutionKind* solutionKind(int32_t problemType) {
  const std::optional<ProblemKind> kind = problemKindOf(problemType);
  return kind ? &kKinds[static_cast<size_t>(*kind)] : nullptr;
}

}  // namespace quorlan
