#include "plot/flow_net_contours.h"
#include "plot/psi_tracing.h"

namespace quorlan::kinds::wells {

// Band by band between the wells' cuts, where psi jumps by each well's rate.
void tracePsi(const ProblemState& s, const PictureWindow*, ContourTracing& tracing,
              std::span<const float> levels, ContourSink& sink) {
  std::vector<NumberedBand> bands;
  for (const RowBand& rows : wellsPsiBands(s)) bands.push_back({rows, static_cast<int>(bands.size()) + 1});
  tracing.trace(samplesOf(s, s.result.psiGrid), bands, levels, "psi", sink);
}

}  // namespace quorlan::kinds::wells
