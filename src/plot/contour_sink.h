// Where traced contour lines go, in world coordinates: the picture maps and draws
// them, the GeoJSON writer streams them, scripts collect them.
//
// A tracing reports each field it traces between beginField and endField; within a
// field, each band of rows traced on its own begins with beginBand; every line
// arrives in pieces of at most 50 points, in the order the tracer found them, every
// piece after a line's first marked `continues`.
#pragma once

#include <cstdint>
#include <span>

#include "plot/contour_tracer.h"

namespace quorlan {

// A band of consecutive grid rows traced on its own: rows first .. first + count - 1.
struct RowBand {
  int32_t first = 0;
  int32_t count = 0;
  bool operator==(const RowBand&) const = default;
};

struct ContourPiece {
  const char* field = "";  // "head", "psi", or "discharge" (K * psi, see equal_discharge.h)
  float level = 0.0f;
  int band = 0;  // 1, 2, ... from the bottom; 0 where the field is not traced in bands
  std::span<const WorldPoint> points;
  bool continues = false;  // the same line as the piece before, which ended where its 50 points ran out
};

class ContourSink {
 public:
  virtual ~ContourSink() = default;
  virtual void beginField(const char* /*field*/) {}
  virtual void beginBand(const char* /*field*/, int /*band*/, RowBand /*rows*/) {}
  virtual void piece(const ContourPiece& piece) = 0;
  virtual void endField(const char* /*field*/) {}
};

}  // namespace quorlan
