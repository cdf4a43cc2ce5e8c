// The pixels of a thin line between two device pixels, both ends included: one
// pixel for every step along the longer axis, the other coordinate rounded to the
// nearest pixel (halves away from the start). Consecutive segments of a polyline
// share their joint pixel, so a polyline, and pieces of one line that meet at a
// point, come out as one 8-connected run.
#pragma once

#include <cstdint>
#include <vector>

namespace quorlan {

struct Pixel {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const Pixel&) const = default;
};

// A rectangle of pixels, both bounds included.
struct PixelBounds {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// Appends the pixels of the segment from `from` to `to` that lie within `bounds`,
// in order from `from`; the pixels are those of the whole segment, so clipping
// never moves one. The joint pixel is not repeated when `out` already ends with it.
void appendLinePixels(Pixel from, Pixel to, const PixelBounds& bounds, std::vector<Pixel>& out);

}  // namespace quorlan
