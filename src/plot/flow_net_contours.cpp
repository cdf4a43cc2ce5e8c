/*
 * Chooses the rows, coordinates and levels from which each field's contour lines are traced and
 * passes them to a ContourTracing, which reports the lines to the sink. traceFlowNetContours picks
 * the fields that are ready and shown; traceField checks the result's layout, then opens the
 * field, traces it and closes it. The stream function goes through a table indexed by problem kind
 * to that kind's own tracer, unless equal discharge is drawn. The layout check has to come first,
 * because samplesOf builds its spans from the claimed counts without looking at the vectors'
 * sizes.
 */
#include "plot/flow_net_contours.h"

#include <algorithm>
#include <array>

#include "model/problem_kind.h"
#include "plot/equal_discharge.h"
#include "plot/psi_tracing.h"

namespace quorlan {

// Each kind's stream function tracing, in its folder (src/kinds/<kind>/plot/).
#define QUORLAN_KIND(name, storedType)                                                           \
  namespace kinds::name {                                                                        \
  void tracePsi(const ProblemState& state, const PictureWindow* window, ContourTracing& tracing, \
                std::span<const float> levels, ContourSink& sink);                               \
  }
#include "kinds/kind_list.h"
#undef QUORLAN_KIND

namespace {

// A count of 12 over 10 stored levels gives 10, a negative count none. The span views the caller's
// vector, which must outlive it.
std::span<const float> levelsOf(int32_t count, const std::vector<float>& levels) {
  const size_t n = static_cast<size_t>(std::clamp<int64_t>(count, 0, static_cast<int64_t>(levels.size())));
  return std::span<const float>(levels.data(), n);
}

// count must be at least 2, since the step divides by count - 1; traceField ensures it through
// resultsLaidOut. Each value is computed from low, so rounding does not add up: 0 to 10 with 5
// values gives 0, 2.5, 5, 7.5 and 10.
std::vector<float> evenlySpaced(float low, float high, int32_t count) {
  std::vector<float> values(static_cast<size_t>(count));
  const double step = (static_cast<double>(high) - low) / (count - 1);
  for (int32_t i = 0; i < count; ++i) values[static_cast<size_t>(i)] = static_cast<float>(low + step * i);
  return values;
}

// traceField indexes this table with the value of ProblemKind, so the order of kind_list.h must be
// the enumeration's.
constexpr std::array<PsiTracer, kProblemKindCount> kPsiTracers{
#define QUORLAN_KIND(name, storedType) kinds::name::tracePsi,
#include "kinds/kind_list.h"
#undef QUORLAN_KIND
};

}  // namespace

// Call it only when resultsLaidOut holds, with a grid of at least resultNx * resultNz values. The
// samples view the state and the grid, and both must outlive them.
FieldSamples samplesOf(const ProblemState& s, const std::vector<float>& grid) {
  const FlowResult& r = s.result;
  return {
      std::span<const float>(r.xCoords.data(), static_cast<size_t>(r.resultNx)),
      std::span<const float>(r.zCoords.data(), static_cast<size_t>(r.resultNz)),
      std::span<const float>(grid.data(), static_cast<size_t>(r.resultNx) * static_cast<size_t>(r.resultNz))};
}

void traceEvenlySpacedPsi(const ProblemState& s, const PictureWindow*, ContourTracing& tracing,
                          std::span<const float> levels, ContourSink& sink) {
  const FlowResult& r = s.result;
  const std::vector<float> xs = evenlySpaced(r.plotXMin, r.plotXMax, r.resultNx);
  const std::vector<float> zs = evenlySpaced(r.plotZMin, r.plotZMax, r.resultNz);
  FieldSamples samples = samplesOf(s, r.psiGrid);
  // The samples only view xs and zs, so the two vectors must live until trace returns.
  samples.xs = xs;
  samples.zs = zs;
  const NumberedBand whole{{0, r.resultNz}, 0};
  tracing.trace(samples, std::span<const NumberedBand>(&whole, 1), levels, "psi", sink);
}

// With 10 rows and the entries 4 and 10, the first band is rows 0 to 4 and the second, being the
// last, rows 5 to 9.
std::vector<RowBand> wellsPsiBands(const ProblemState& state) {
  std::vector<RowBand> bands;
  const int64_t rows = state.result.resultNz;
  const int64_t count =
      std::min<int64_t>(state.result.psiBandCount, static_cast<int64_t>(state.result.psiBandEnd.size()));
  int64_t start = 0;
  for (int64_t c = 0; c < count; ++c) {
    const int64_t entry = state.result.psiBandEnd[static_cast<size_t>(c)];
    const bool last = c == count - 1;
    // A cut's entry is the row just below it, which belongs to the band; the last
    // entry is the number of rows.
    const int64_t end = last ? entry : entry + 1;
    if (entry <= start || end > rows) continue;
    // Only the last band can be too short: an earlier one ends at entry + 1 with entry above
    // start, so it has at least two rows.
    if (end - start >= 2) bands.push_back({static_cast<int32_t>(start), static_cast<int32_t>(end - start)});
    start = entry + 1;
  }
  return bands;
}

std::vector<NumberedBand> layerRunBands(std::span<const int8_t> rowLayers) {
  std::vector<NumberedBand> bands;
  for (size_t first = 0; first < rowLayers.size();) {
    size_t end = first + 1;
    while (end < rowLayers.size() && rowLayers[end] == rowLayers[first]) ++end;
    // rowLayers counts from the top and the bands from the bottom: rows 3, 3, 2, 1, 1 give runs of
    // 2, 1 and 2 rows numbered 1, 2 and 3.
    bands.push_back({{static_cast<int32_t>(first), static_cast<int32_t>(end - first)}, 4 - rowLayers[first]});
    first = end;
  }
  return bands;
}

std::vector<RowBand> layerPsiBands(const ProblemState& state) {
  const int32_t rows = std::max(state.result.resultNz, 0);
  // The top band takes the remainder: 11 rows give 3, 3 and 5.
  const int32_t m = rows / 3;
  return {{0, m}, {m, m}, {2 * m, rows - 2 * m}};
}

bool resultsLaidOut(const ProblemState& s) {
  if (s.result.resultNx < 2 || s.result.resultNz < 2) return false;
  // Multiplied in 64 bits, so that large counts cannot overflow into a small number that the
  // arrays would satisfy.
  const int64_t nodes = static_cast<int64_t>(s.result.resultNx) * s.result.resultNz;
  return static_cast<int64_t>(s.result.xCoords.size()) >= s.result.resultNx &&
         static_cast<int64_t>(s.result.zCoords.size()) >= s.result.resultNz &&
         static_cast<int64_t>(s.result.headGrid.size()) >= nodes &&
         static_cast<int64_t>(s.result.psiGrid.size()) >= nodes;
}

namespace {

void traceField(const ProblemState& s, FlowNetField field, const PictureWindow* window,
                ContourTracing& tracing, ContourSink& sink) {
  if (!resultsLaidOut(s)) return;
  if (field == FlowNetField::head) {
    sink.beginField("head");
    const NumberedBand whole{{0, s.result.resultNz}, 0};
    tracing.trace(samplesOf(s, s.result.headGrid), std::span<const NumberedBand>(&whole, 1),
                  levelsOf(s.levels.headLevelCount, s.levels.headLevels), "head", sink);
    sink.endField("head");
    return;
  }
  if (drawsEqualDischarge(s)) {
    // K * psi is continuous across the interfaces: one band over every row.
    const std::vector<float> discharge = dischargeGrid(s, window);
    const DischargeLevels levels = dischargeLevels(s, window);
    sink.beginField("discharge");
    const NumberedBand whole{{0, s.result.resultNz}, 0};
    tracing.trace(samplesOf(s, discharge), std::span<const NumberedBand>(&whole, 1), levels.levels,
                  "discharge", sink);
    sink.endField("discharge");
    return;
  }
  sink.beginField("psi");
  // A type without a kind still gets its beginField and endField, so the sink sees a balanced pair
  // with no lines between.
  if (const std::optional<ProblemKind> kind = problemKindOf(s.problem.problemType))
    kPsiTracers[static_cast<size_t>(*kind)](s, window, tracing,
                                            levelsOf(s.levels.psiLevelCount, s.levels.psiLevels), sink);
  sink.endField("psi");
}

}  // namespace

void traceFieldContours(const ProblemState& s, FlowNetField field, ContourSink& sink,
                        const TraceOptions& options, const PictureWindow* window) {
  ContourTracing tracing(options);
  traceField(s, field, window, tracing, sink);
}

void traceFlowNetContours(const ProblemState& s, ContourSink& sink, const TraceOptions& options,
                          const PictureWindow* window) {
  ContourTracing tracing(options);
  if (s.display.headReady.isOn() && s.display.showHeadLines.isOn())
    traceField(s, FlowNetField::head, window, tracing, sink);
  if (s.display.psiReady.isOn() && s.display.showStreamLines.isOn())
    traceField(s, FlowNetField::psi, window, tracing, sink);
}

}  // namespace quorlan
