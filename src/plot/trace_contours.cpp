/*
 * Copies each band of rows out of a sampled field into a working grid, runs the chosen tracer on
 * it and hands the line pieces to the sink as they are found. One working set serves band after
 * band: it is moved into the tracer for a run and moved back afterwards, so its buffers can be
 * reused. Cancellation is tested before each band and again before each piece.
 */
#include "plot/trace_contours.h"

#include <algorithm>
#include <utility>

#include "model/flow_result.h"
#include "plot/drawing_cancelled.h"

namespace quorlan {

void ContourTracing::trace(const FieldSamples& samples, std::span<const NumberedBand> bands,
                           std::span<const float> levels, const char* field, ContourSink& sink) {
  const int64_t columns = static_cast<int64_t>(samples.xs.size());
  const int64_t rows = static_cast<int64_t>(samples.zs.size());
  for (const NumberedBand& band : bands) {
    stopIfCancelled(options_.cancel);
    const RowBand r = band.rows;
    // The sum is formed in 64 bits, so a large first row plus count cannot wrap round and pass the
    // test.
    if (r.first < 0 || r.count < 0 || r.first + int64_t{r.count} > rows) continue;
    if (static_cast<int64_t>(samples.values.size()) < columns * rows) continue;
    sink.beginBand(field, band.number, r);
    if (columns < 2 || r.count < 2) continue;

    // The working arrays are indexed from 1, hence the + 1 in each copy below.
    work_.resize(static_cast<int32_t>(columns), r.count);
    std::copy(samples.xs.begin(), samples.xs.end(), work_.workX.begin() + 1);
    std::copy_n(samples.zs.begin() + r.first, r.count, work_.workZ.begin() + 1);
    // Columns lie one after another with r.count values each. In a band of 4 rows, node (2, 1)
    // lands at 1 + 1 + 2 * 4 = 10, which is where GridView::value reads it.
    for (int64_t i = 0; i < columns; ++i) {
      const float* column = samples.values.data() + nodeIndex(i, r.first, rows);
      std::copy(column, column + r.count, work_.workGrid.begin() + 1 + i * r.count);
    }
    work_.levelCount = static_cast<int32_t>(levels.size());
    work_.workLevels.assign(levels.begin(), levels.end());

    const int number = band.number;
    const std::atomic<bool>* cancel = options_.cancel;
    const PieceOut out = [&sink, field, number, cancel](float level, std::span<const WorldPoint> points,
                                                        bool continues) {
      // Pieces come on this thread, each drawn as it comes: the seam of both the
      // tracing and the painting.
      stopIfCancelled(cancel);
      sink.piece(ContourPiece{field, level, number, points, continues});
    };
    // The tracers own their working set while they trace; it comes back for the next band.
    if (options_.tracer == TracerKind::reference) {
      reference_.work = std::move(work_);
      reference_.Trace(static_cast<int32_t>(columns), r.count, out);
      work_ = std::move(reference_.work);
    } else {
      fast_.work = std::move(work_);
      fast_.threads = options_.threads;
      fast_.Trace(static_cast<int32_t>(columns), r.count, out);
      work_ = std::move(fast_.work);
    }
  }
}

void traceContours(const FieldSamples& samples, std::span<const NumberedBand> bands,
                   std::span<const float> levels, const char* field, ContourSink& sink,
                   const TraceOptions& options) {
  ContourTracing tracing(options);
  tracing.trace(samples, bands, levels, field, sink);
}

}  // namespace quorlan
