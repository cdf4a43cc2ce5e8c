// Ticks of a zoomed axis, and the display scale that fills the frame.
#include "plot/nice_ticks.h"

#include <gtest/gtest.h>

#include <cmath>

#include "plot/frame_filling.h"
#include "support/calculated_start_problem.h"

namespace quorlan {
namespace {

TEST(RoundTicks, StepsAreOneTwoOrFiveTimesAPowerOfTen) {
  // A step is a digit and a power of ten: 0.013 gives {2, -2}, which is 0.02, and 7.0 is past 5,
  // so it gives {1, 1}, which is 10. The last case lies a hair above 0.02 and must still give
  // 0.02, so rounding noise does not push a step up to 0.05.
  const std::pair<double, RoundStep> cases[] = {
      {1.0, {1, 0}},    {1.2, {2, 0}},   {2.0, {2, 0}},   {2.5, {5, 0}},   {7.0, {1, 1}},
      {0.013, {2, -2}}, {0.05, {5, -2}}, {120.0, {2, 2}}, {999.9, {1, 3}}, {0.0200000001, {2, -2}},
  };
  for (const auto& [least, step] : cases) EXPECT_EQ(roundStepAtLeast(least), step) << least;
  EXPECT_EQ(RoundStep({5, -1}).next(), (RoundStep{1, 0}));
  EXPECT_EQ(RoundStep({2, -3}).decimals(), 3);
  // Steps of 1 and more need no decimals; the count does not go negative with a positive exponent.
  EXPECT_EQ(RoundStep({5, 2}).decimals(), 0);
  // The doubles are compared exactly, so each tick has to be the double nearest its decimal value;
  // adding 0.1 again and again would drift away from it.
  EXPECT_EQ(tickValues(0.95, 1.31, RoundStep{1, -1}), (std::vector<double>{1.0, 1.1, 1.2, 1.3}));
  EXPECT_EQ(tickValues(-0.2, 0.2, RoundStep{2, -1}), (std::vector<double>{-0.2, 0.0, 0.2}));
  // A zero that comes out negative must not be labelled "-0.00".
  EXPECT_EQ(tickLabel(-0.0, RoundStep{1, -2}), "0.00");
}

TEST(RoundTicks, ANarrowWindowGetsLabelsThatDifferAndDoNotOverlap) {
  const ProblemState state = testing::calculated(3);
  const WorldRect domain = extentOf(state.result);
  struct Case {
    WorldRect window;
    const char* firstX;
  };
  const Case cases[] = {
      {{495.0, 505.0, 495.0, 505.0}, "495"},         // "%5.0f" labels would all read "500"
      {{499.95, 500.05, 499.95, 500.05}, "499.96"},  // the smallest window
      {{100.0, 600.0, 0.0, 500.0}, "100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstX);
    const auto t = plotTransform(domain, c.window, 1.0f);
    ASSERT_TRUE(t);
    const FontRequest font = labelFont(t->plotFrame);
    for (const auto& ticks : {roundHorizontalTicks(*t, c.window.xMin, c.window.xMax, font),
                              roundVerticalTicks(*t, c.window.zMin, c.window.zMax, font)}) {
      ASSERT_GE(ticks.size(), 3u);
      EXPECT_LE(ticks.size(), 11u);
      for (size_t i = 1; i < ticks.size(); ++i) EXPECT_NE(ticks[i].label, ticks[i - 1].label);
    }
    const auto across = roundHorizontalTicks(*t, c.window.xMin, c.window.xMax, font);
    EXPECT_EQ(across.front().label, c.firstX);
    for (size_t i = 1; i < across.size(); ++i) {
      // The end of a label is estimated as its character count times the font's average width, and
      // the next label must start beyond it.
      const int32_t previousEnd =
          across[i - 1].labelX + static_cast<int32_t>(across[i - 1].label.size()) * font.averageWidth;
      EXPECT_LT(previousEnd, across[i].labelX) << across[i].label;
      EXPECT_GE(across[i].position, t->plotFrame.left);
      EXPECT_LE(across[i].position, t->plotFrame.right);
    }
    const auto up = roundVerticalTicks(*t, c.window.zMin, c.window.zMax, font);
    // Labels stacked on the vertical axis stay apart when their ticks are at least one font height
    // apart.
    for (size_t i = 1; i < up.size(); ++i) EXPECT_GE(up[i].position - up[i - 1].position, font.height);
    for (const AxisTick& tick : up) {
      EXPECT_GE(tick.position, t->plotFrame.bottom);
      EXPECT_LE(tick.position, t->plotFrame.top);
    }
  }
}

TEST(FillTheFrame, TheScaleMakesAThinSectionFillThePlotArea) {
  // 200 m by 20 m at scale 1 is a strip about 70 units high.
  const auto strip = plotFrame(200.0, 20.0, 1.0);
  ASSERT_TRUE(strip);
  EXPECT_LT(strip->height(), 100);
  for (const auto& [width, height] : {std::pair{200.0, 20.0}, {1000.0, 1000.0}, {10.0, 300.0}, {3.0, 7.0}}) {
    SCOPED_TRACE(width);
    const std::optional<float> scale = frameFillingScale(width, height);
    ASSERT_TRUE(scale);
    const auto frame = plotFrame(width, height, *scale);
    ASSERT_TRUE(frame);
    // Two units of slack allow for rounding to whole logical units.
    EXPECT_GE(frame->width(), kPlotArea.width() - 2);
    EXPECT_GE(frame->height(), kPlotArea.height() - 2);
    // The scale stretches the height until the section has the plot area's proportions: for 200 by
    // 20 it is 10 * 700 / 970, about 7.22.
    EXPECT_NEAR(*scale, width / height * 700.0 / 970.0, 1e-5 * *scale);
  }
  EXPECT_FALSE(frameFillingScale(0.0, 20.0));
  EXPECT_FALSE(frameFillingScale(200.0, std::nan("")));

  // The display scale the picture uses: z for sections, y in the plan.
  ProblemState section = testing::calculated(0);
  const float yBefore = section.display.yDisplayScale;
  ASSERT_TRUE(fillFrame(section));
  EXPECT_EQ(section.display.zDisplayScale,
            *frameFillingScale(section.result.plotXMax, section.result.plotZMax));
  // Only the scale of the axis in use may change; the other one keeps its value.
  EXPECT_EQ(section.display.yDisplayScale, yBefore);
  ProblemState plan = testing::calculated(3);
  const float zBefore = plan.display.zDisplayScale;
  ASSERT_TRUE(fillFrame(plan));
  EXPECT_NE(plan.display.yDisplayScale, 1.0f);
  EXPECT_EQ(plan.display.zDisplayScale, zBefore);
  ProblemState flat = section;
  flat.result.plotZMax = flat.result.plotZMin;
  // Taken after the flattening, so the comparison below covers just what the failed fillFrame call
  // does to the state.
  const ProblemState before = flat;
  EXPECT_FALSE(fillFrame(flat));
  EXPECT_EQ(flat, before);
}

}  // namespace
}  // namespace quorlan
