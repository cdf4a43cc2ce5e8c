// Clipping rings to a rectangle on fixtures whose answers can be checked on paper.
#include "analysis/polygon_clip.h"

#include <gtest/gtest.h>

namespace quorlan::analysis {
namespace {

const Domain kSquare{0, 10, 0, 10};

TEST(ClipRing, KeepsARingInsideAsItIs) {
  const Ring ring{{2, 2}, {4, 2}, {4, 4}};
  const std::vector<Ring> pieces = clipRingToRectangle(ring, kSquare);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0], ring);
}

TEST(ClipRing, GivesTheRectangleForARingAroundIt) {
  const std::vector<Ring> pieces = clipRingToRectangle({{-5, -5}, {20, -5}, {20, 20}, {-5, 20}}, kSquare);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_DOUBLE_EQ(signedArea(pieces[0]), 100.0);
}

TEST(ClipRing, DropsARingOutside) {
  EXPECT_TRUE(clipRingToRectangle({{20, 20}, {30, 20}, {30, 30}}, kSquare).empty());
}

TEST(ClipRing, CutsAcrossAndFollowsTheEdgeCounterClockwise) {
  // The left half of a big square that covers x < 5: the rectangle's corners on
  // the left come into the piece.
  const std::vector<Ring> pieces = clipRingToRectangle({{-5, -5}, {5, -5}, {5, 15}, {-5, 15}}, kSquare);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_DOUBLE_EQ(signedArea(pieces[0]), 50.0);
  EXPECT_EQ(pieces[0].size(), 4u);
}

TEST(ClipRing, SplitsAUThatLeavesAndComesBack) {
  // A U whose notch reaches below the strip and whose arms rise above it:
  // two pieces, the arms, each counter-clockwise.
  const Ring u{{1, 12}, {1, -2}, {9, -2}, {9, 12}, {7, 12}, {7, 4}, {3, 4}, {3, 12}};
  const Domain strip{0, 10, 5, 10};
  const std::vector<Ring> pieces = clipRingToRectangle(u, strip);
  ASSERT_EQ(pieces.size(), 2u);
  for (const Ring& piece : pieces) EXPECT_DOUBLE_EQ(signedArea(piece), 10.0);
}

TEST(Outline, PositionsRunCounterClockwiseFromTheLowerLeftCorner) {
  EXPECT_DOUBLE_EQ(outlinePosition(kSquare, {3, 0}), 3.0);
  EXPECT_DOUBLE_EQ(outlinePosition(kSquare, {10, 4}), 14.0);
  EXPECT_DOUBLE_EQ(outlinePosition(kSquare, {8, 10}), 22.0);
  EXPECT_DOUBLE_EQ(outlinePosition(kSquare, {0, 9}), 31.0);
  EXPECT_EQ(outlineCornersBetween(kSquare, 31.0, 3.0), (std::vector<Vector2>{{0, 0}}));
  EXPECT_EQ(outlineCornersBetween(kSquare, 3.0, 22.0), (std::vector<Vector2>{{10, 0}, {10, 10}}));
}

}  // namespace
}  // namespace quorlan::analysis
