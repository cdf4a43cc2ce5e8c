// The three layers' drawing: the stream function layer by layer, where it jumps
// by the conductivity ratio, and with the display option the streamlines of
// equal discharge, K_layer * psi over the whole section.
#include <algorithm>
#include <cmath>

#include "kinds/layered/solvers/layered_discharge.h"
#include "model/number_text.h"
#include "model/same_bits.h"
#include "plot/equal_discharge.h"
#include "plot/flow_net_contours.h"
#include "plot/plot_kind.h"

namespace quorlan::kinds::layered {

namespace {

std::string number(double value) {
  return text::formatG(value, 3);
}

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

std::vector<float> layeredDischargeGrid(const ProblemState& s, const PictureWindow* window) {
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

// psi steps differ in discharge from layer to layer: each layer's K·Δψ, or with
// equal discharge the one interval of K psi.
void layeredPsiLegend(const ProblemState& s, double psiStep, const PictureWindow* window,
                      std::vector<std::string>& lines) {
  if (drawsEqualDischarge(s)) {
    const double interval = dischargeLevels(s, window).interval;
    if (interval > 0.0)
      lines.push_back("Streamlines (red): K·Δψ = " + number(interval) + " m²/day per metre");
    return;
  }
  if (!(psiStep > 0.0)) return;
  lines.push_back("Streamlines (red): Δψ = " + number(psiStep) + " m");
  const auto& k = s.problem.layerConductivity;
  if (!std::isfinite(k[0] * psiStep) || !std::isfinite(k[1] * psiStep) || !std::isfinite(k[2] * psiStep))
    return;
  lines.push_back("Between two streamlines K·Δψ, m²/day per metre:");
  lines.push_back("layer 1: " + number(k[0] * psiStep) + ", layer 2: " + number(k[1] * psiStep) +
                  ", layer 3: " + number(k[2] * psiStep));
}

}  // namespace

const PlotKind& plotKind() {
  static const PlotKind kind{ProblemKind::layered, layerPsiBands, layeredPsiLegend, nullptr,
                             layeredDischargeGrid, true};
  return kind;
}

}  // namespace quorlan::kinds::layered
