#include "plot/line_pixels.h"

#include <algorithm>
#include <cstdlib>

namespace quorlan {

namespace {

// Positions far outside the picture make products beyond 64 bits.
using Wide = __int128;

}  // namespace

void appendLinePixels(Pixel from, Pixel to, const PixelBounds& bounds, std::vector<Pixel>& out) {
  const int64_t dx = int64_t{to.x} - from.x;
  const int64_t dy = int64_t{to.y} - from.y;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const int64_t steps = std::max(std::llabs(dx), std::llabs(dy));
  const int64_t majorStart = xMajor ? from.x : from.y;
  const int64_t majorDir = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const int64_t minorStart = xMajor ? from.y : from.x;
  const int64_t minorDelta = xMajor ? dy : dx;
  const int64_t majorLow = xMajor ? bounds.left : bounds.top;
  const int64_t majorHigh = xMajor ? bounds.right : bounds.bottom;
  const int64_t minorLow = xMajor ? bounds.top : bounds.left;
  const int64_t minorHigh = xMajor ? bounds.bottom : bounds.right;

  // Only the steps whose major coordinate lies within the bounds are walked, so a
  // segment reaching far beyond the picture costs no more than one across it.
  int64_t first = 0;
  int64_t last = steps;
  if (majorDir > 0) {
    first = std::max(first, majorLow - majorStart);
    last = std::min(last, majorHigh - majorStart);
  } else {
    first = std::max(first, majorStart - majorHigh);
    last = std::min(last, majorStart - majorLow);
  }
  for (int64_t k = first; k <= last; ++k) {
    // The minor offset k * minorDelta / steps rounded to nearest, halves away from
    // the start.
    int64_t offset = 0;
    if (steps > 0) {
      const Wide twice = Wide{2} * k * std::llabs(minorDelta) + steps;
      offset = static_cast<int64_t>(twice / (Wide{2} * steps));
      if (minorDelta < 0) offset = -offset;
    }
    const int64_t minor = minorStart + offset;
    if (minor < minorLow || minor > minorHigh) continue;
    const int64_t major = majorStart + majorDir * k;
    const Pixel pixel = xMajor ? Pixel{static_cast<int32_t>(major), static_cast<int32_t>(minor)}
                               : Pixel{static_cast<int32_t>(minor), static_cast<int32_t>(major)};
    if (out.empty() || !(out.back() == pixel)) out.push_back(pixel);
  }
}

}  // namespace quorlan
