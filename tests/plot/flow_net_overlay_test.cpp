// The overlay on small fixtures: lines clipped to the shown rectangle, ticks
// across their line as the picture shows it, points marked, the pen put back;
// and drawFlowNet draws it last, only when given.
#include "plot/flow_net_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "plot/flow_net_annotations.h"
#include "plot/flow_net_drawing.h"
#include "plot/recording_surface.h"
#include "support/calculated_start_problem.h"

namespace quorlan {
namespace {

// World x, z in 0..100 onto logical 0..1000 and 0..500.
PlotTransform transform() {
  PlotTransform t;
  t.plotFrame = {0, 0, 1000, 500};
  t.xScale = 10.0f;
  t.zScale = 5.0f;
  return t;
}

std::vector<DrawOp> drawn(const FlowNetOverlay& overlay, const WorldRect& shown) {
  RecordingSurface surface;
  surface.SelectPen(Pen{kRed});
  drawOverlay(overlay, transform(), shown, surface);
  return surface.ops();
}

DrawOp op(DrawOpKind kind, int32_t x, int32_t y) {
  DrawOp drawn;
  drawn.kind = kind;
  drawn.x = x;
  drawn.y = y;
  return drawn;
}
DrawOp move(int32_t x, int32_t y) {
  return op(DrawOpKind::moveTo, x, y);
}
DrawOp line(int32_t x, int32_t y) {
  return op(DrawOpKind::lineTo, x, y);
}

TEST(Overlay, DrawsLinesInItsColourAndPutsThePenBack) {
  FlowNetOverlay overlay;
  overlay.lines = {{{10, 10}, {20, 10}, {20, 30}}};
  const std::vector<DrawOp> ops = drawn(overlay, {0, 100, 0, 100});
  ASSERT_EQ(ops.size(), 6u);
  EXPECT_EQ(ops[1].pen, Pen{kOverlayGreen});
  EXPECT_EQ(ops[2], move(100, 50));
  EXPECT_EQ(ops[3], line(200, 50));
  EXPECT_EQ(ops[4], line(200, 150));
  EXPECT_EQ(ops[5].pen, Pen{kRed});
}

TEST(Overlay, LabelledLinesHaveTheirOwnColourAndTheirTextAboveTheirHighestShownPoint) {
  FlowNetOverlay overlay;
  overlay.lines = {{{10, 10}, {20, 10}}};
  overlay.labelledLines = {{{{30, 10}, {40, 30}, {50, 10}, {30, 10}}, "100 days (0.274 years)", std::nullopt},
                           {{{60, 10}, {70, 20}}, "", std::nullopt}};
  RecordingSurface surface;
  const FontRequest font{10, 5, 400};
  drawOverlay(overlay, transform(), {0, 100, 0, 100}, surface, font, Color{1, 2, 3});
  const std::vector<DrawOp>& ops = surface.ops();
  Pen pen;
  std::vector<Pen> linePens;
  std::vector<DrawOp> texts;
  Color textColor;
  for (const DrawOp& o : ops) {
    if (o.kind == DrawOpKind::selectPen) pen = o.pen;
    if (o.kind == DrawOpKind::lineTo) linePens.push_back(pen);
    if (o.kind == DrawOpKind::setTextColor) textColor = o.color;
    if (o.kind == DrawOpKind::textOut) {
      texts.push_back(o);
      EXPECT_EQ(textColor, kOverlayPurple);
    }
  }
  EXPECT_EQ(linePens, (std::vector<Pen>{Pen{kOverlayGreen}, Pen{kOverlayPurple}, Pen{kOverlayPurple},
                                        Pen{kOverlayPurple}, Pen{kOverlayPurple}}));
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "100 days (0.274 years)");
  // Centred over (40, 30), which maps to (400, 150), its cell standing above the point.
  EXPECT_EQ(texts[0].x, 400 - 22 * 5 / 2);
  EXPECT_EQ(texts[0].y, 150 + 10 + 2);
  EXPECT_EQ(textColor, (Color{1, 2, 3}));
  // Without a font, no label.
  RecordingSurface plain;
  drawOverlay(overlay, transform(), {0, 100, 0, 100}, plain);
  for (const DrawOp& o : plain.ops()) EXPECT_NE(o.kind, DrawOpKind::textOut);
  // Outside the shown rectangle, neither line nor label.
  RecordingSurface away;
  drawOverlay(overlay, transform(), {80, 100, 80, 100}, away, font);
  for (const DrawOp& o : away.ops())
    EXPECT_TRUE(o.kind != DrawOpKind::moveTo && o.kind != DrawOpKind::lineTo && o.kind != DrawOpKind::textOut)
        << toString(o);
}

TEST(Overlay, ALabelledLineOfItsOwnColourIsDrawnAndWrittenInIt) {
  // Purple, orange, orange, purple: the pen and the text colour change where the
  // lines' colours do, and each text is in its line's colour.
  FlowNetOverlay overlay;
  overlay.labelledLines = {{{{10, 10}, {20, 20}}, "a", std::nullopt},
                           {{{30, 10}, {40, 20}}, "b", kOverlayOrange},
                           {{{50, 10}, {60, 20}}, "", kOverlayOrange},
                           {{{70, 10}, {80, 20}}, "d", std::nullopt}};
  RecordingSurface surface;
  drawOverlay(overlay, transform(), {0, 100, 0, 100}, surface, FontRequest{10, 5, 400}, kBlack);
  std::vector<Pen> pens;
  std::vector<Pen> linePens;
  std::vector<std::pair<std::string, Color>> texts;
  Pen pen;
  Color textColor;
  for (const DrawOp& o : surface.ops()) {
    if (o.kind == DrawOpKind::selectPen) pens.push_back(pen = o.pen);
    if (o.kind == DrawOpKind::lineTo) linePens.push_back(pen);
    if (o.kind == DrawOpKind::setTextColor) textColor = o.color;
    if (o.kind == DrawOpKind::textOut) texts.push_back({o.text, textColor});
  }
  EXPECT_EQ(linePens, (std::vector<Pen>{Pen{kOverlayPurple}, Pen{kOverlayOrange}, Pen{kOverlayOrange},
                                        Pen{kOverlayPurple}}));
  // The green pen first, then one change per change of colour, then the pen put back.
  EXPECT_EQ(pens, (std::vector<Pen>{Pen{kOverlayGreen}, Pen{kOverlayPurple}, Pen{kOverlayOrange},
                                    Pen{kOverlayPurple}, Pen{}}));
  EXPECT_EQ(texts, (std::vector<std::pair<std::string, Color>>{
                       {"a", kOverlayPurple}, {"b", kOverlayOrange}, {"d", kOverlayPurple}}));
  EXPECT_EQ(textColor, kBlack);
}

TEST(Overlay, ItsLegendFollowsTheFieldsInThePicturesLegendWhenTheLegendIsOn) {
  FlowNetOverlay overlay;
  overlay.legend = {"Age contours (orange), days (years): 365 (1)"};
  DrawOptions options;
  options.overlay = &overlay;
  for (const bool legend : {false, true}) {
    const ProblemState s = testing::calculated(1, [&](ProblemState& p) { p.display.annotations.legend = legend; });
    RecordingSurface surface;
    drawFlowNet(s, surface, options);
    std::vector<std::string> texts;
    for (const DrawOp& o : surface.ops())
      if (o.kind == DrawOpKind::textOut) texts.push_back(o.text);
    const auto at = std::find(texts.begin(), texts.end(), overlay.legend[0]);
    if (!legend) {
      EXPECT_EQ(at, texts.end());
      continue;
    }
    ASSERT_NE(at, texts.end());
    const std::vector<std::string> fields = legendLines(s);
    ASSERT_FALSE(fields.empty());
    ASSERT_GE(at - texts.begin(), static_cast<std::ptrdiff_t>(fields.size()));
    EXPECT_EQ(std::vector<std::string>(at - fields.size(), at), fields);
  }
}

TEST(Overlay, KeepsOnlyWhatLiesInTheShownRectangle) {
  // A line that leaves the rectangle x 0..50 and comes back is drawn in two runs,
  // each ending on the edge; a tick and a point outside are left out.
  FlowNetOverlay overlay;
  overlay.lines = {{{40, 10}, {60, 10}, {60, 20}, {40, 20}}};
  overlay.ticks = {{{70, 10}, 1, 0}};
  overlay.points = {{80, 80}};
  const std::vector<DrawOp> ops = drawn(overlay, {0, 50, 0, 100});
  const std::vector<DrawOp> expected{move(400, 50), line(500, 50), move(500, 100), line(400, 100)};
  ASSERT_EQ(ops.size(), expected.size() + 3);
  EXPECT_EQ(std::vector<DrawOp>(ops.begin() + 2, ops.end() - 1), expected);
}

TEST(Overlay, TicksCrossTheirLineAsThePictureShowsIt) {
  // A line along x: the tick runs along the picture's vertical, 2 x 6 units long.
  FlowNetOverlay overlay;
  overlay.ticks = {{{50, 50}, 3, 0}};
  const std::vector<DrawOp> ops = drawn(overlay, {0, 100, 0, 100});
  ASSERT_EQ(ops.size(), 5u);
  EXPECT_EQ(ops[2], move(500, 250 - kOverlayTickHalfLength));
  EXPECT_EQ(ops[3], line(500, 250 + kOverlayTickHalfLength));
}

TEST(Overlay, MarksPointsWithADiamond) {
  FlowNetOverlay overlay;
  overlay.points = {{50, 50}};
  const std::vector<DrawOp> ops = drawn(overlay, {0, 100, 0, 100});
  constexpr int32_t s = kOverlayMarkHalfSize;
  const std::vector<DrawOp> diamond{move(500 - s, 250), line(500, 250 + s), line(500 + s, 250),
                                    line(500, 250 - s), line(500 - s, 250)};
  EXPECT_EQ(std::vector<DrawOp>(ops.begin() + 2, ops.end() - 1), diamond);
}

TEST(Overlay, IsDrawnLastByTheFlowNetAndOnlyWhenGiven) {
  ProblemState s;
  RecordingSurface plain;
  drawFlowNet(s, plain, DrawOptions{});
  FlowNetOverlay overlay;
  overlay.points = {{500, 500}};
  DrawOptions options;
  options.overlay = &overlay;
  RecordingSurface shown;
  drawFlowNet(s, shown, options);
  ASSERT_GT(shown.ops().size(), plain.ops().size());
  // The same picture, the overlay's calls before the pens and fonts are put back.
  const size_t restore = 2;
  EXPECT_EQ(std::vector<DrawOp>(shown.ops().begin(), shown.ops().begin() + (plain.ops().size() - restore)),
            std::vector<DrawOp>(plain.ops().begin(), plain.ops().end() - restore));
  EXPECT_EQ(shown.ops()[plain.ops().size() - restore].pen, Pen{kOverlayGreen});
}

}  // namespace
}  // namespace quorlan
