// Contour lines of a field sampled on a rectilinear grid, in world coordinates,
// without any drawing: the one tracing call the picture, the GeoJSON writer and
// scripts share.
#pragma once

#include <atomic>
#include <span>
#include <vector>

#include "plot/contour_sink.h"
#include "plot/contour_tracer.h"

namespace quorlan {

// One field on a grid: column x values, row z values (plan: y) and the values,
// node (i, j) at nodeIndex(i, j, zs.size()).
struct FieldSamples {
  std::span<const float> xs;
  std::span<const float> zs;
  std::span<const float> values;
};

// A band of rows with the number its lines carry (0 where a field has one band).
struct NumberedBand {
  RowBand rows;
  int number = 0;
};

// Which tracer finds the lines; both give the same lines in the same order.
enum class TracerKind { fast, reference };

struct TraceOptions {
  TracerKind tracer = TracerKind::fast;
  int threads = 0;  // for the fast tracer; 0: every core
  // Once set, tracing throws DrawingCancelled (drawing_cancelled.h) before the
  // next band or piece.
  const std::atomic<bool>* cancel = nullptr;
};

// Traces fields band after band, keeping its working buffers between calls.
class ContourTracing {
 public:
  explicit ContourTracing(const TraceOptions& options = {}) : options_(options) {}

  // For each band: beginBand, then every level (in list order) over the band's
  // rows, each piece handed to the sink with `field` and the band's number. A band
  // of fewer than two rows, or a grid of fewer than two columns, begins and
  // traces nothing; a band reaching beyond the samples is left out.
  void trace(const FieldSamples& samples, std::span<const NumberedBand> bands, std::span<const float> levels,
             const char* field, ContourSink& sink);

 private:
  TraceOptions options_;
  TracerWorkingSet work_;
  ContourTracer reference_;
  FastContourTracer fast_;
};

void traceContours(const FieldSamples& samples, std::span<const NumberedBand> bands,
                   std::span<const float> levels, const char* field, ContourSink& sink,
                   const TraceOptions& options = {});

}  // namespace quorlan
