/*
 * Pins down which pixels a segment yields: a connected run from start to end, rounded on the
 * shorter axis, without a repeated joint between segments of a polyline. Clipping has to pick from
 * the pixels of the whole segment, not draw a new line between clipped ends. The last test takes
 * coordinates near the limits of int32_t, where walking the whole segment or multiplying in 64
 * bits would not do.
 */
#include "plot/line_pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace quorlan {
namespace {

constexpr PixelBounds kWide{-1000, -1000, 1000, 1000};

std::vector<Pixel> pixelsOf(Pixel from, Pixel to, const PixelBounds& bounds = kWide) {
  std::vector<Pixel> out;
  appendLinePixels(from, to, bounds, out);
  return out;
}

bool adjacent(Pixel a, Pixel b) {
  return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1 && !(a == b);
}

TEST(LinePixels, OnePixelPerStepFromEndToEnd) {
  const std::pair<Pixel, Pixel> segments[] = {
      {{0, 0}, {0, 0}},   {{0, 0}, {7, 0}},   {{0, 0}, {-7, 0}}, {{0, 0}, {0, -5}},  {{3, 4}, {10, 6}},
      {{3, 4}, {-10, 6}}, {{3, 4}, {5, -20}}, {{0, 0}, {6, 6}},  {{0, 0}, {-6, 6}},  {{5, 5}, {6, 4}},
      {{0, 0}, {2, 1}},   {{2, 1}, {0, 0}},   {{0, 0}, {1, 3}},  {{-9, 2}, {-8, 1}},
  };
  for (const auto& [from, to] : segments) {
    SCOPED_TRACE(::testing::Message()
                 << "(" << from.x << ", " << from.y << ") to (" << to.x << ", " << to.y << ")");
    const std::vector<Pixel> pixels = pixelsOf(from, to);
    // The longer axis sets the count: (3, 4) to (5, -20) moves 2 across and 24 down, so 25 pixels
    // with both ends.
    ASSERT_EQ(pixels.size(),
              static_cast<size_t>(std::max(std::abs(to.x - from.x), std::abs(to.y - from.y))) + 1);
    EXPECT_EQ(pixels.front(), from);
    EXPECT_EQ(pixels.back(), to);
    for (size_t i = 1; i < pixels.size(); ++i) EXPECT_TRUE(adjacent(pixels[i - 1], pixels[i])) << i;
  }
}

TEST(LinePixels, RoundsTheMinorAxisToTheNearestPixel) {
  // From (0, 0) to (10, 3): y = 0.3 k, halves away from the start.
  const std::vector<Pixel> pixels = pixelsOf({0, 0}, {10, 3});
  std::vector<int32_t> ys;
  for (const Pixel& p : pixels) ys.push_back(p.y);
  EXPECT_EQ(ys, (std::vector<int32_t>{0, 0, 1, 1, 1, 2, 2, 2, 2, 3, 3}));
  EXPECT_EQ(pixelsOf({0, 0}, {2, 1})[1], (Pixel{1, 1}));
  // The same segment backwards: the half step is again rounded away from the start, now (2, 1), so
  // the middle pixel has y 0 instead of 1.
  EXPECT_EQ(pixelsOf({2, 1}, {0, 0})[1], (Pixel{1, 0}));
}

TEST(LinePixels, JointPixelOfAPolylineIsKeptOnce) {
  std::vector<Pixel> out;
  appendLinePixels({0, 0}, {3, 0}, kWide, out);
  appendLinePixels({3, 0}, {3, 2}, kWide, out);
  // A segment of no length on the last pixel adds nothing.
  appendLinePixels({3, 2}, {3, 2}, kWide, out);
  EXPECT_EQ(out, (std::vector<Pixel>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}}));
}

TEST(LinePixels, ClippingKeepsThePixelsOfTheWholeSegment) {
  const PixelBounds bounds{2, -1, 9, 3};
  const std::pair<Pixel, Pixel> segments[] = {
      {{-5, -4}, {20, 7}}, {{20, 7}, {-5, -4}}, {{4, -30}, {6, 30}}, {{0, 0}, {1, 1}}, {{5, 10}, {8, 10}}};
  for (const auto& [from, to] : segments) {
    std::vector<Pixel> expected;
    // The bounds are inclusive on all four sides.
    for (const Pixel& p : pixelsOf(from, to))
      if (p.x >= bounds.left && p.x <= bounds.right && p.y >= bounds.top && p.y <= bounds.bottom)
        expected.push_back(p);
    EXPECT_EQ(pixelsOf(from, to, bounds), expected) << from.x << ", " << from.y;
  }
}

TEST(LinePixels, SegmentFarBeyondThePictureCostsOnlyItsVisiblePart) {
  const PixelBounds picture{0, 0, 1199, 999};
  // Fits an int32_t, but the distance from -far to far, 4'000'000'000, does not.
  const int32_t far = 2'000'000'000;
  const std::vector<Pixel> across = pixelsOf({-far, 500}, {far, 500}, picture);
  ASSERT_EQ(across.size(), 1200u);
  EXPECT_EQ(across.front(), (Pixel{0, 500}));
  EXPECT_EQ(across.back(), (Pixel{1199, 500}));
  // Steep and long in both directions: the products need more than 64 bits.
  const std::vector<Pixel> steep = pixelsOf({-far, -far}, {far, far - 7}, picture);
  // Halfway, at x = 0, the line is at y = -3.5, so it crosses the 1000 rows of the picture close
  // to its diagonal.
  EXPECT_GE(steep.size(), 999u);
  EXPECT_LE(steep.size(), 1000u);
  for (size_t i = 1; i < steep.size(); ++i) EXPECT_TRUE(adjacent(steep[i - 1], steep[i])) << i;
  EXPECT_TRUE(pixelsOf({-far, -far}, {-far + 10, far}, picture).empty());
}

}  // namespace
}  // namespace quorlan
