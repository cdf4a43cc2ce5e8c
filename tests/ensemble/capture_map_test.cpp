// Capture maps: nodes within a zone's rings, and counts that reduce to the same
// bits in any order.
#include "ensemble/capture_map.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quorlan::ensemble {
namespace {

using analysis::CaptureZone;

// A square from 2 to 8 with a hole from 4 to 6 (clockwise).
CaptureZone squareWithHole(int well) {
  CaptureZone zone;
  zone.well = well;
  zone.polygons = {{{2, 2}, {8, 2}, {8, 8}, {2, 8}}, {{4, 4}, {4, 6}, {6, 6}, {6, 4}}};
  return zone;
}

// A point in the hole, such as (5, 5), lies within both rings; two is even, so it is outside. (3,
// 3) lies within the outer ring only. The points keep clear of the edges, where the rule leaves
// the answer open.
TEST(InsideZone, TakesTheRingsByTheEvenOddRule) {
  const CaptureZone zone = squareWithHole(0);
  const struct {
    double x, y;
    bool inside;
  } cases[] = {{3, 3, true}, {7, 5, true}, {5, 5, false}, {1, 5, false}, {9, 9, false}, {5, 7.5, true}};
  for (const auto& c : cases) EXPECT_EQ(insideZone(zone, c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(CaptureCounts, ReduceToTheSameBitsInAnyOrder) {
  // Eleven nodes over 0 to 10 are one unit apart, so a node's indices equal its coordinates.
  const MapGrid grid{{0, 10, 0, 10}, 11, 11};
  const std::vector<MapKey> keys{{0, std::nullopt}, {0, 100.0f}};
  CaptureZone small = squareWithHole(0);
  CaptureZone timed = squareWithHole(0);
  timed.time = 100.0f;
  CaptureZone other = squareWithHole(1);  // a well without a map
  // Well 0 has its untimed zone in realisations 0, 1 and 3 and its timed zone in 0 and 3.
  const std::vector<std::vector<CaptureZone>> realisations{{small, timed}, {small}, {other}, {timed, small}};

  CaptureCounts forward(grid, keys), backward(grid, keys), first(grid, keys), second(grid, keys);
  for (size_t r = 0; r < realisations.size(); ++r) {
    forward.add(realisations[r]);
    backward.add(realisations[realisations.size() - 1 - r]);
    (r < 2 ? first : second).add(realisations[r]);
  }
  // The later half takes in the earlier one, so the merge itself also runs against the order of
  // the realisations.
  second.merge(first);
  EXPECT_EQ(forward, backward);
  EXPECT_EQ(forward, second);

  EXPECT_EQ(forward.realisations(), 4);
  const size_t inRing = 3 * 11 + 3, inHole = 5 * 11 + 5;
  // Three of four: the realisation with only well 1 adds to no map but still counts as a
  // realisation, hence the probability of 0.75 below.
  EXPECT_EQ(forward.count(0, inRing), 3);
  EXPECT_EQ(forward.count(1, inRing), 2);
  EXPECT_EQ(forward.count(0, inHole), 0);
  EXPECT_DOUBLE_EQ(forward.probability(0, inRing), 0.75);
  EXPECT_DOUBLE_EQ(forward.standardError(0, inRing), std::sqrt(0.75 * 0.25 / 4));
  EXPECT_DOUBLE_EQ(forward.standardError(0, inHole), 0.0);
}

TEST(CaptureCounts, RefuseToMergeOtherMaps) {
  CaptureCounts a({{0, 10, 0, 10}, 11, 11}, {{0, std::nullopt}});
  // One differs in the number of nodes over the same extent, the other only in the well of its
  // key; either is enough to refuse.
  const CaptureCounts b({{0, 10, 0, 10}, 5, 11}, {{0, std::nullopt}});
  const CaptureCounts c({{0, 10, 0, 10}, 11, 11}, {{1, std::nullopt}});
  EXPECT_THROW(a.merge(b), std::invalid_argument);
  EXPECT_THROW(a.merge(c), std::invalid_argument);
}

}  // namespace
}  // namespace quorlan::ensemble
