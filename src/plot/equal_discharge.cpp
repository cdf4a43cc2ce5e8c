#include "plot/equal_discharge.h"

#include <algorithm>

#include "kinds/layered/solvers/layered_discharge.h"
#include "model/problem_kind.h"
#include "model/same_bits.h"
#include "plot/flow_net_contours.h"

namespace quorlan {

namespace {

struct LastDischarge {
  ProblemDefinition problem;
  std::vector<float> xs, zs;
  std::vector<int8_t> rowLayers;
  std::vector<float> grid;

  bool holds(const ProblemDefinition& p, std::span<const float> x, std::span<const float> z,
             const std::vector<int8_t>& layers) const {
    return !grid.empty() && std::equal(x.begin(), x.end(), xs.begin(), xs.end()) &&
           std::equal(z.begin(), z.end(), zs.begin(), zs.end()) && layers == rowLayers &&
           sameBits(p, problem);
  }
};

}  // namespace

bool drawsEqualDischarge(const ProblemState& state) {
  return state.display.equalDischarge && problemKindOf(state.problem.problemType) == ProblemKind::layered;
}

std::vector<float> dischargeGrid(const ProblemState& s, const PictureWindow* window) {
  if (!resultsLaidOut(s)) return {};
  // A zoomed view's psi was evaluated closely already (window_evaluation.h).
  if (window != nullptr) return layerDischargeGrid(s.result, s.problem.layerConductivity, window->rowLayers);
  // Bands from the bottom: layer 3, 2, 1.
  std::vector<int8_t> rowLayers;
  const std::vector<RowBand> bands = layerPsiBands(s);
  for (size_t band = 0; band < bands.size(); ++band)
    rowLayers.insert(rowLayers.end(), static_cast<size_t>(bands[band].count), static_cast<int8_t>(3 - band));
  if (rowLayers.size() < static_cast<size_t>(s.result.resultNz)) return {};
  // K psi of the solution at the nodes, closer than the grid's psi carries it.
  const FlowResult& r = s.result;
  const std::span<const float> xs(r.xCoords.data(), static_cast<size_t>(r.resultNx));
  const std::span<const float> zs(r.zCoords.data(), static_cast<size_t>(r.resultNz));
  // One picture asks for the grid up to three times (its lines, labels and
  // legend), and a window draws the same problem again and again: each thread
  // keeps the last grid it evaluated, for the very same bits of problem and nodes.
  thread_local LastDischarge last;
  if (!last.holds(s.problem, xs, zs, rowLayers)) {
    std::vector<float> closer = layeredDischarge(s.problem, {xs, zs, rowLayers});
    // A problem the solution refuses has only the grid's psi to show.
    if (closer.empty()) return layerDischargeGrid(s.result, s.problem.layerConductivity, rowLayers);
    last = {s.problem, {xs.begin(), xs.end()}, {zs.begin(), zs.end()}, rowLayers, std::move(closer)};
  }
  return last.grid;
}

DischargeLevels dischargeLevels(const ProblemState& s, const PictureWindow* window) {
  if (window != nullptr) return window->dischargeLevels;
  return evenDischargeLevels(dischargeGrid(s), s.levels.psiLevelCount);
}

}  // namespace quorlan
