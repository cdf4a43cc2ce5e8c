#include <algorithm>
#include <vector>

#include "plot/flow_net_contours.h"
#include "plot/psi_tracing.h"

namespace quorlan::kinds::wells {

namespace {

// Line and area sinks make psi multivalued: its contours would run along false
// cuts, so the calculation traces the streamlines instead.
bool psiMultivalued(const PlanElements& e) {
  if (e.uniformRecharge != 0.0f) return true;
  for (const LineElement& line : e.lines)
    if (line.kind == LineElementKind::river || line.kind == LineElementKind::drain ||
        line.kind == LineElementKind::lineSink)
      return true;
  for (const AreaElement& area : e.areas)
    if (area.kind == AreaElementKind::recharge) return true;
  return false;
}

// The traced streamlines as psi lines, in pieces of at most 50 points.
void sendTracedStreamlines(const ProblemState& s, ContourSink& sink) {
  sink.beginBand("psi", 0, RowBand{0, s.result.resultNz});
  std::vector<WorldPoint> points;
  for (const TracedStreamline& line : s.result.tracedStreamlines) {
    const size_t count = line.points.size() / 2;
    for (size_t first = 0; first + 1 < count; first += 49) {
      const size_t last = std::min(first + 49, count - 1);
      points.clear();
      for (size_t i = first; i <= last; ++i) points.push_back({line.points[2 * i], line.points[2 * i + 1]});
      sink.piece(ContourPiece{"psi", line.discharge, 0, points, first > 0});
    }
  }
}

}  // namespace

// Band by band between the wells' cuts, where psi jumps by each well's rate; where
// line or area sinks make psi multivalued, the streamlines the calculation traced.
void tracePsi(const ProblemState& s, const PictureWindow*, ContourTracing& tracing,
              std::span<const float> levels, ContourSink& sink) {
  if (psiMultivalued(s.problem.elements)) {
    sendTracedStreamlines(s, sink);
    return;
  }
  std::vector<NumberedBand> bands;
  for (const RowBand& rows : wellsPsiBands(s)) bands.push_back({rows, static_cast<int>(bands.size()) + 1});
  tracing.trace(samplesOf(s, s.result.psiGrid), bands, levels, "psi", sink);
}

}  // namespace quorlan::kinds::wells
