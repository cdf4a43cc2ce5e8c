// Pathlines started by mouse, without a window: where a click starts one, what
// refuses it, and what the status bar then says.
#include "forms/pathline_clicks.h"

#include <gtest/gtest.h>

#include "solvers/calculate.h"

namespace quorlan {
namespace {

// The start problem (the plan, 0..1000 each way) in a window of 1200 by 1000
// pixels: the frame is 315..1015 by 220..920 (y up), 0.7 pixels per metre.
class PathlineClickTest : public ::testing::Test {
 protected:
  PixelPoint pixelOf(double x, double y) const { return mapping.toPixels({x, y}); }
  ProblemState state;
  PictureMapping mapping = *PictureMapping::of(state, 1200, 1000);
};

TEST_F(PathlineClickTest, StartsAtTheSnappedPointInTheGivenDirection) {
  PixelPoint at = pixelOf(500.3, 299.8);
  const PathlineClick forward = pathlineClickAt(state, mapping, at, false);
  ASSERT_TRUE(forward.start) << forward.refusal;
  // A pixel is 1.43 m: the point goes to whole metres.
  EXPECT_EQ(*forward.start, (PathlineStartPoint{500.0f, 300.0f, false}));
  EXPECT_TRUE(pathlineClickAt(state, mapping, at, true).start->backward);
  // On the edge of the plan still starts one.
  at = pixelOf(0.0, 1000.0);
  EXPECT_EQ(*pathlineClickAt(state, mapping, at, false).start, (PathlineStartPoint{0.0f, 1000.0f, false}));
}

TEST_F(PathlineClickTest, ASectionDrawnExaggeratedResolvesItsDepthFiner) {
  state.problem.problemType = 0;  // 0..200 by 0..20
  state.display.zDisplayScale = 10.0f;
  ASSERT_FALSE(calculate(state));
  mapping = *PictureMapping::of(state, 1200, 1000);
  const PixelPoint at = mapping.toPixels({123.456, 12.3456});
  const PathlineClick click = pathlineClickAt(state, mapping, at, false);
  ASSERT_TRUE(click.start) << click.refusal;
  // A pixel spans about 0.29 m along x but 0.029 m of depth.
  EXPECT_EQ(click.start->x, 123.5f);
  EXPECT_EQ(click.start->z, 12.35f);
}

TEST_F(PathlineClickTest, AClickOutsideOrOnAProblemTheAnalysisCannotTakeStartsNothing) {
  PathlineClick click = pathlineClickAt(state, mapping, pixelOf(1200.0, 500.0), false);
  EXPECT_FALSE(click.start);
  EXPECT_EQ(click.refusal, "No pathline: X: 1200  Y: 500 lies outside the plan (x 0 to 1000, y 0 to 1000).");

  state.problem.problemType = 0;
  ASSERT_FALSE(calculate(state));
  mapping = *PictureMapping::of(state, 1200, 1000);
  click = pathlineClickAt(state, mapping, mapping.toPixels({100.0, -5.0}), false);
  EXPECT_FALSE(click.start);
  EXPECT_NE(click.refusal.find("lies outside the section (x 0 to 200, z 0 to"), std::string::npos)
      << click.refusal;

  state.problem.porosity = 0.0f;
  click = pathlineClickAt(state, mapping, mapping.toPixels({100.0, 5.0}), false);
  EXPECT_FALSE(click.start);
  EXPECT_EQ(click.refusal, "No pathline: Porosity (porosity) is 0; it must be above 0 and at most 1.");
}

TEST_F(PathlineClickTest, PastTheLimitOfClickedStartsClearMakesRoom) {
  state.analysis.points.assign(kMaxClickedPathlines, PathlineStartPoint{});
  const PathlineClick click = pathlineClickAt(state, mapping, pixelOf(500, 500), false);
  EXPECT_FALSE(click.start);
  EXPECT_EQ(click.refusal, "No pathline: 10000 start at clicked points already; Clear pathlines makes room.");
}

TEST(PathlineStatus, SaysWhereAndAfterHowLongThePathlineEnds) {
  ProblemState state;
  const PathlineStartPoint start{300.0f, 420.0f, true};
  EXPECT_EQ(pathlineStatus(state, 3, start, nullptr),
            "Pathline 3 backward from X: 300  Y: 420 is traced at the next calculation.");
  analysis::Pathline line;
  line.points = {{300.0f, 420.0f, 0.0f}, {800.0f, 500.0f, 730.5f}};
  line.endReason = analysis::EndReason::well;
  line.well = 1;
  EXPECT_EQ(pathlineStatus(state, 1, start, &line),
            "Pathline 1 backward from X: 300  Y: 420 ends in well 2 after 730.5 days (2 years).");
  line.endReason = analysis::EndReason::boundary;
  EXPECT_NE(pathlineStatus(state, 1, start, &line).find("leaves the plan after"), std::string::npos);
  state.problem.problemType = 1;
  line.endReason = analysis::EndReason::waterTable;
  EXPECT_NE(pathlineStatus(state, 1, start, &line).find("reaches the water table after"), std::string::npos);
}

}  // namespace
}  // namespace quorlan
