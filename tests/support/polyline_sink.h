// A contour sink that hands each piece on as a list of (x, z) pairs with its
// field, level and band, the form the drawing tests compare.
#pragma once

#include <span>
#include <utility>
#include <vector>

#include "plot/contour_sink.h"

namespace quorlan {

class PolylineSink : public ContourSink {
 public:
  virtual void polyline(const char* field, float level, int band,
                        const std::vector<std::pair<float, float>>& points) = 0;

  void piece(const ContourPiece& piece) override {
    points_.clear();
    for (const WorldPoint& p : piece.points) points_.emplace_back(p.x, p.z);
    polyline(piece.field, piece.level, piece.band, points_);
  }

 private:
  std::vector<std::pair<float, float>> points_;
};

}  // namespace quorlan
