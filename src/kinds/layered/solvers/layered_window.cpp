/*
 * Prepares what the picture of a zoomed layered section needs beyond its grid. layOutLayeredWindow
 * takes the discharge levels from the document's own result, so zooming does not shift the
 * streamlines, while row layers and layer tops come from the window. closerLayeredPsi sums the
 * discharge at the window's nodes and turns it back into psi row by row.
 */
#include "kinds/layered/solvers/layered_window.h"

#include <algorithm>

#include "kinds/layered/solvers/layered_discharge.h"
#include "kinds/layered/solvers/layered_flow.h"
#include "kinds/layered/solvers/layered_terms.h"

namespace quorlan::kinds::layered {

namespace {

bool cancelled(const CalculationOptions& options) {
  return options.cancel != nullptr && options.cancel->load(std::memory_order_relaxed);
}

// The levels of equal discharge of the whole picture, from the close series at
// the document's nodes, as the whole picture draws them (plot/equal_discharge.h).
DischargeLevels wholeDischargeLevels(const ProblemState& document, const CalculationOptions& options) {
  // The spans built below take resultNx and resultNz on trust, so coordinate vectors shorter than
  // that must be turned away here. Without a usable result the levels stay empty.
  const FlowResult& d = document.result;
  if (d.resultNx < 2 || d.resultNz < 2 || d.xCoords.size() < static_cast<size_t>(d.resultNx) ||
      d.zCoords.size() < static_cast<size_t>(d.resultNz))
    return {};
  const std::vector<int8_t> rowLayers = layeredRowLayers(d.resultNz);
  const std::vector<float> discharge = layeredDischarge(
      document.problem, {std::span<const float>(d.xCoords.data(), static_cast<size_t>(d.resultNx)),
                         std::span<const float>(d.zCoords.data(), static_cast<size_t>(d.resultNz)), rowLayers},
      options);
  return evenDischargeLevels(discharge, document.levels.psiLevelCount);
}

}  // namespace

void layOutLayeredWindow(const ProblemState& document, const ProblemState& window, const GridLayout& layout,
                         PictureWindow& out, const CalculationOptions& options) {
  // Streamlines of equal discharge keep the levels of the whole picture.
  if (window.display.equalDischarge) out.dischargeLevels = wholeDischargeLevels(document, options);
  const LayeredGeometry geometry = layeredGeometry(window.problem);
  out.rowLayers = layout.rowLayers;
  out.layerTops = {geometry.top, geometry.upperInterface, geometry.lowerInterface};
}

bool closerLayeredPsi(const ProblemDefinition& problem, const GridCoordinates& grid, FlowResult& r,
                      const CalculationOptions& options) {
  const std::vector<float> discharge = layeredDischarge(problem, grid, options);
  // An interrupted sum is rejected before the first write, so psiGrid keeps its former values
  // whenever this returns false.
  if (discharge.empty() || cancelled(options)) return false;
  // Without a layer for each row no conductivity can be chosen; psi stays as it was and the call
  // still counts as done.
  if (grid.rowLayers.size() < static_cast<size_t>(r.resultNz)) return true;
  for (int32_t j = 0; j < r.resultNz; ++j) {
    const int layer = std::clamp<int>(grid.rowLayers[static_cast<size_t>(j)], 1, 3);
    // Layers count from 1 and the array from 0. A discharge of 6 in a layer of conductivity 2
    // becomes a psi of 3.
    const double k = problem.layerConductivity[static_cast<size_t>(layer - 1)];
    for (int64_t i = 0; i < r.resultNx; ++i) r.psiGrid[r.node(i, j)] = static_cast<float>(discharge[r.node(i, j)] / k);
  }
  return true;
}

}  // namespace quorlan::kinds::layered
