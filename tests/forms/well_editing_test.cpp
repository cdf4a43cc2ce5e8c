// Wells edited by mouse, without a window: the mapping of the picture, the hit
// test, the snapping, the changes and the tracking through the calculation's sort.
#include "forms/well_editing.h"

#include <gtest/gtest.h>

#include <variant>

#include "model/limits.h"
#include "model/problem_lists.h"
#include "solvers/calculate.h"

namespace quorlan {
namespace {

// The start problem in a window of 1200 by 1000 pixels, one pixel per logical
// unit: the frame is 315..1015 by 220..920 (y up), 0.7 units per metre.
class WellMappingTest : public ::testing::Test {
 protected:
  // Must stay declared before mapping, whose initialiser reads it: members are initialised in the
  // order of their declaration.
  ProblemState state;
  PictureMapping mapping = *PictureMapping::of(state, 1200, 1000);
};

TEST_F(WellMappingTest, PlacesPlanPointsWhereThePictureDrawsThem) {
  const PixelPoint corner = mapping.toPixels({0.0, 0.0});
  EXPECT_NEAR(corner.x, 315.0, 1e-9);
  // Pixels count down from the top of the window while the frame is measured up from its bottom,
  // so the frame's lower edge at 220 lies at pixel 1000 - 220 = 780.
  EXPECT_NEAR(corner.y, 1000.0 - 220.0, 1e-9);
  const PixelPoint well = mapping.toPixels({800.0, 500.0});
  EXPECT_NEAR(well.x, 315.0 + 800 * 0.7, 1e-3);
  EXPECT_NEAR(well.y, 1000.0 - (220.0 + 500 * 0.7), 1e-3);
  const PlanPoint back = mapping.toPlan(well);
  EXPECT_NEAR(back.x, 800.0, 1e-9);
  EXPECT_NEAR(back.y, 500.0, 1e-9);
  EXPECT_TRUE(mapping.insideFrame(well));
  // Pixel 100 lies left of the frame, which begins at 315.
  EXPECT_FALSE(mapping.insideFrame({100.0, 500.0}));
  EXPECT_NEAR(mapping.planPerPixel(), 1.0 / 0.7, 1e-6);
}

TEST_F(WellMappingTest, NoMappingWithoutAFrameOrAWindow) {
  EXPECT_FALSE(PictureMapping::of(state, 0, 100));
  // A plot range without width gives no scale, so there is no mapping to return, just as with a
  // window of no width.
  state.result.plotXMax = state.result.plotXMin;
  EXPECT_FALSE(PictureMapping::of(state, 800, 600));
}

struct HitCase {
  double dx, dy;  // from the first well, in pixels
  std::optional<int32_t> hit;
};

TEST_F(WellMappingTest, AWellIsHitWithinSixPixelsAndTheNearestWins) {
  state.problem.wells = {{200, 500, 1}, {206, 500, 1}};  // 4.2 pixels apart
  const PixelPoint first = mapping.toPixels({200, 500});
  // The second well lies at 4.2 pixels. At 3.0 both wells are in reach and the second is nearer,
  // 1.2 away; at 9.0 it is 4.8 away, and at 10.3 it is 6.1 away and missed. The limit itself still
  // hits, and the distance is taken along the diagonal: -4 and 4.5 make 6.02.
  const HitCase cases[] = {
      {0, 0, 0},   {0, -6, 0},  {-6.01, 0, std::nullopt}, {-4, 4.5, std::nullopt}, {6, 0, 1},
      {3.0, 0, 1}, {9.0, 0, 1}, {10.3, 0, std::nullopt}};
  for (const HitCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.dx << ", " << c.dy);
    EXPECT_EQ(wellAt(state.problem.wells, mapping, {first.x + c.dx, first.y + c.dy}), c.hit);
  }
}

TEST(WellEditingTest, CoordinatesSnapToThePowerOfTenBelowAPixel) {
  struct Case {
    double value, planPerPixel;
    float snapped;
  };
  // The step is the power of ten at or below the size of a pixel: 1.43 snaps to whole units, 14.3
  // to tens, 0.143 and 0.5 to tenths. It stops at 0.0001, the four decimals the tables keep, so
  // the tiny last pixel gives 0.1235.
  const Case cases[] = {{512.37, 1.43, 512.0f},
                        {512.37, 14.3, 510.0f},
                        {512.37, 0.143, 512.4f},
                        {-3.26, 0.5, -3.3f},
                        {0.123456, 1e-7, 0.1235f}};
  for (const Case& c : cases) EXPECT_EQ(snappedCoordinate(c.value, c.planPerPixel), c.snapped) << c.value;
}

TEST(WellEditingTest, AWellIsWhereTheCalculationsOrderPutsItIncludingEqualYs) {
  ProblemState state;
  replaceWells(state, {{1, 500, 1}, {2, 300, 2}, {3, 500, 3}, {4, 100, 4}, {5, 300, 5}, {6, 900, 6}});
  // Copied first, because calculate sorts the wells inside the state.
  const std::vector<Well> before = state.problem.wells;
  std::vector<int32_t> order;
  ASSERT_EQ(calculate(state, {}, &order), std::nullopt);
  // Each entry is the old index of the well now at that place, by rising y with equal ys kept in
  // their old order. positionAfterSort reads it the other way round: old well 0 is found at place
  // 3.
  EXPECT_EQ(order, (std::vector<int32_t>{3, 1, 4, 0, 2, 5}));
  for (int32_t w = 0; w < 6; ++w) EXPECT_EQ(before[w], state.problem.wells[positionAfterSort(order, w)]) << w;
  EXPECT_EQ(positionAfterSort({}, 4), 4);  // no order: the well stays
}

TEST(WellEditingTest, AWellIsFoundAgainWhereItCanBeTold) {
  // The old place is tried first and wins even if another well is equal. Otherwise the well must
  // match exactly one entry; none or several give no answer, so a wrong well is never picked.
  const std::vector<Well> before = {{1, 1, 1}, {2, 2, 2}, {1, 1, 1}};
  EXPECT_EQ(findWell(before, 2, before[2]), 2);                                        // same place
  EXPECT_EQ(findWell({{2, 2, 2}, {1, 1, 1}}, 1, before[1]), 0);                        // the one like it
  EXPECT_EQ(findWell({{1, 1, 1}, {1, 1, 1}, {7, 7, 7}}, 1, before[1]), std::nullopt);  // gone
  EXPECT_EQ(findWell({{5, 5, 5}, {1, 1, 1}, {1, 1, 1}}, 0, before[0]), std::nullopt);  // two alike
  EXPECT_EQ(findWell(before, 3, {9, 9, 9}), std::nullopt);
}

TEST(WellEditingTest, AddRemoveMoveAndRateKeepTheFilesListsLongEnough) {
  ProblemState state;
  addWell(state, {10, 20, -100});
  ASSERT_EQ(state.problem.wellCount(), 3);
  EXPECT_EQ(state.problem.wells[2], (Well{10, 20, -100}));
  moveWell(state, 0, 1, 2);
  setWellRate(state, 1, 5);
  // The wells behind a removed one move up, so the second well, given rate 5 just before, ends up
  // first.
  removeWell(state, 0);
  EXPECT_EQ(state.problem.wells, (std::vector<Well>{{800, 500, 5}, {10, 20, -100}}));
  EXPECT_EQ(checkInvariants(state), "");
  removeWell(state, 5);  // no such well: nothing
  EXPECT_EQ(state.problem.wellCount(), 2);
  // The description counts wells from 1, the index from 0.
  EXPECT_EQ(wellDescription(state.problem, 1), "Well 2  X: 10  Y: 20  Rate: -100");
}

TEST(WellEditingTest, AWellBeyondTheLimitsIsRefused) {
  ProblemState state;
  EXPECT_EQ(addWellRefusal(state), std::nullopt);
  state.problem.wells.resize(limits::kMaxWells);
  EXPECT_EQ(addWellRefusal(state), "At most 1000 wells are allowed.");
  state.problem.wells.resize(2);
  state.problem.nx = 10000;
  // The message counts the well about to be added, the third: 1998 + 2 * 3 = 2004 rows.
  state.problem.nz = 1998;  // each further well adds two rows: 10000 * 2004 nodes
  ASSERT_TRUE(addWellRefusal(state));
  EXPECT_NE(addWellRefusal(state)->find("needs 20040000 nodes"), std::string::npos);
}

TEST(WellEditingTest, TheRateFieldConvertsOrIsRefused) {
  EXPECT_EQ(loadWellRateTexts(-200.0f).at("rate"), "-200");
  // Blanks around the number are ignored. The result holds either the rate or the refusal, so a
  // caller has to ask which before using it.
  EXPECT_EQ(std::get<float>(convertWellRate({{"rate", " 12.5 "}})), 12.5f);
  const auto refused = convertWellRate({{"rate", "abc"}});
  ASSERT_TRUE(std::holds_alternative<FieldRefusal>(refused));
  EXPECT_EQ(std::get<FieldRefusal>(refused).message, "Please enter a number.");
}

}  // namespace
}  // namespace quorlan
