// The plan's elements in the picture: each kind in its colour and primitive,
// clipped to the shown rectangle, hatching inside its area, boundary ticks on the
// outer side, the solved rivers' colours with their key; and drawFlowNet adds them
// to the classic picture without changing anything else of it.
#include "plot/plan_element_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "plot/flow_net_drawing.h"
#include "plot/recording_surface.h"
#include "support/calculated_start_problem.h"

namespace quorlan {
namespace {

// World x, y in 0..100 onto logical 100..1100 and 100..600.
PlotTransform elementTransform() {
  // The axes have different scales and the frame does not start at 0, so a swapped axis or a
  // forgotten offset changes the expected numbers: (40, 40) lands on (500, 300).
  PlotTransform t;
  t.plotFrame = {100, 100, 1100, 600};
  t.xScale = 10.0f;
  t.zScale = 5.0f;
  return t;
}
const WorldRect kAll{0, 100, 0, 100};

std::vector<DrawOp> drawn(const PlanElements& e, const WorldRect& shown = kAll,
                          const PlanElementFlows* flows = nullptr) {
  RecordingSurface surface;
  // Stands for the caller's pen. Red is none of the colours expected of an element, so the tests
  // can tell whether it was used for drawing and whether it was put back.
  surface.SelectPen(Pen{kRed});
  // The font is 20 units high and 10 wide per character; the label test works out its offsets from
  // these numbers.
  drawPlanElements(e, elementTransform(), shown, surface, FontRequest{20, 10, 400}, kBlack, flows);
  return surface.ops();
}

LineElement lineOf(LineElementKind kind, std::vector<ElementVertex> vertices) {
  LineElement line;
  line.kind = kind;
  line.vertices = std::move(vertices);
  return line;
}

AreaElement areaOf(AreaElementKind kind, std::vector<ElementVertex> vertices, float radius = 0.0f) {
  AreaElement area;
  area.kind = kind;
  area.vertices = std::move(vertices);
  area.radius = radius;
  // Gives areas a known conductivity, which the label test reads back as "K 12.5 m/d".
  area.conductivity = 12.5f;
  return area;
}

// The pens selected and the primitives drawn with each.
struct Usage {
  int lines = 0;
  int filledPolygons = 0;
  int hollowEllipses = 0;
  int texts = 0;
};
// Books each primitive under the pen in force when it was drawn, starting with the red one that
// drawn selects. A polygon is therefore counted by its pen, not by its fill.
std::map<std::tuple<int, int, int>, Usage> usageByColor(const std::vector<DrawOp>& ops) {
  std::map<std::tuple<int, int, int>, Usage> usage;
  Color pen = kRed;
  for (const DrawOp& op : ops) {
    if (op.kind == DrawOpKind::selectPen) pen = op.pen.color;
    // Looking up the colour creates its entry, so a pen that was selected but not drawn with still
    // appears, with zeros. That makes at(kRed) work in the tests below, and a count of 0 means the
    // colour was not selected at all.
    Usage& u = usage[{pen.red, pen.green, pen.blue}];
    u.lines += op.kind == DrawOpKind::lineTo;
    u.filledPolygons += op.kind == DrawOpKind::polygon && op.filled;
    u.hollowEllipses += op.kind == DrawOpKind::ellipse && !op.filled;
    u.texts += op.kind == DrawOpKind::textOut;
  }
  return usage;
}
std::tuple<int, int, int> key(Color c) {
  return {c.red, c.green, c.blue};
}

TEST(PlanElementDrawing, EachKindIsDrawnInItsColourWithItsPrimitive) {
  struct Case {
    const char* name;
    PlanElements elements;
    Color color;
    // What the element's own colour must be used for. A false is checked as strictly as a true: a
    // primitive of the wrong sort fails the case.
    bool lines, polygons, ellipses;
  };
  const std::vector<ElementVertex> path{{10, 10, 5}, {50, 20, 4}, {90, 80, 3}};
  const std::vector<ElementVertex> square{{20, 20, 0}, {60, 20, 0}, {60, 60, 0}, {20, 60, 0}};
  std::vector<Case> cases;
  const auto withLine = [&](LineElementKind kind) {
    PlanElements e;
    e.lines.push_back(lineOf(kind, path));
    return e;
  };
  const auto withArea = [&](AreaElementKind kind, float radius = 0.0f) {
    PlanElements e;
    // With a radius the area is a circle given by one vertex, its centre; without one it is the
    // square. Both are expected as lines, so the circle is not an ellipse call.
    e.areas.push_back(areaOf(kind, radius > 0 ? std::vector<ElementVertex>{{50, 50, 0}} : square, radius));
    return e;
  };
  PlanElements headWell;
  headWell.headWells.push_back({40, 40, 0.2f, 10.0f, "w"});
  PlanElements reference;
  reference.reference = {true, 30, 70, 12.0f};
  PlanElements noFlow;
  noFlow.boundaries.push_back({0, 50, 100, 50, BoundaryCondition::noFlow, 0});
  PlanElements headBoundary;
  headBoundary.boundaries.push_back({50, 0, 50, 100, BoundaryCondition::head, 3});
  cases.push_back({"river", withLine(LineElementKind::river), kRiverColor, false, true, false});
  cases.push_back({"drain", withLine(LineElementKind::drain), kRiverColor, false, true, false});
  cases.push_back({"line sink", withLine(LineElementKind::lineSink), kRiverColor, true, false, false});
  cases.push_back({"wall", withLine(LineElementKind::wall), kWallColor, false, true, false});
  cases.push_back({"leaky wall", withLine(LineElementKind::leakyWall), kLeakyWallColor, false, true, false});
  cases.push_back({"recharge", withArea(AreaElementKind::recharge), kRechargeColor, true, false, false});
  cases.push_back({"recharge circle", withArea(AreaElementKind::recharge, 20), kRechargeColor, true, false, false});
  cases.push_back({"inhomogeneity", withArea(AreaElementKind::inhomogeneity), kInhomogeneityColor, true, false, false});
  cases.push_back({"head well", headWell, kRiverColor, false, false, true});
  cases.push_back({"reference", reference, kBlack, true, false, false});
  // A boundary needs both kinds: a filled band for the line itself and plain lines for its ticks.
  cases.push_back({"no-flow boundary", noFlow, kWallColor, true, true, false});
  cases.push_back({"head boundary", headBoundary, kHeadBoundaryColor, true, true, false});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<DrawOp> ops = drawn(c.elements);
    const auto usage = usageByColor(ops);
    const auto found = usage.find(key(c.color));
    ASSERT_NE(found, usage.end());
    EXPECT_EQ(found->second.lines > 0, c.lines);
    EXPECT_EQ(found->second.filledPolygons > 0, c.polygons);
    EXPECT_EQ(found->second.hollowEllipses > 0, c.ellipses);
    // Nothing is drawn in the pen found, which is given back at the end.
    EXPECT_EQ(usage.at(key(kRed)).lines + usage.at(key(kRed)).filledPolygons, 0);
    // The last call must be the one that gives the pen back; anything drawn after it would fail
    // here.
    EXPECT_EQ(ops.back().kind, DrawOpKind::selectPen);
    EXPECT_EQ(ops.back().pen, Pen{kRed});
  }
}

TEST(PlanElementDrawing, AnInhomogeneityIsLabelledWithItsConductivityAtItsMiddle) {
  PlanElements e;
  e.areas.push_back(areaOf(AreaElementKind::inhomogeneity, {{20, 20, 0}, {60, 20, 0}, {60, 60, 0}, {20, 60, 0}}));
  const std::vector<DrawOp> ops = drawn(e);
  const auto text = std::find_if(ops.begin(), ops.end(), [](const DrawOp& op) { return op.kind == DrawOpKind::textOut; });
  ASSERT_NE(text, ops.end());
  EXPECT_EQ(text->text, "K 12.5 m/d");
  // A small conductivity keeps its digits instead of being rounded to 0.
  EXPECT_EQ(conductivityLabel(0.001f), "K 0.001 m/d");
  // Centred on (40, 40): logical (500, 300), the text 10 characters of 10 units.
  EXPECT_EQ(text->x, 500 - 50);
  // Half the font height of 20 is added because y grows upwards and the text hangs from its top
  // edge.
  EXPECT_EQ(text->y, 300 + 10);
}

// The hatching of a square, checked against its area: lines x + y = c spaced s
// apart in c lie s / sqrt(2) apart, so their length inside is the area over that.
TEST(PlanElementDrawing, HatchingFillsItsAreaAndKeepsWithinItAndTheClip) {
  // In logical units this square is x 300 to 700 and y 200 to 400, the limits checked below with
  // one unit of slack for rounding.
  const std::vector<WorldPosition> square{{20, 20}, {60, 20}, {60, 60}, {20, 60}};
  const LogicalRect wide{0, 0, 1200, 1000};
  const auto segments = hatchSegments(square, elementTransform(), wide);
  double total = 0.0;
  for (const auto& [a, b] : segments) {
    total += std::hypot(b.x - a.x, b.y - a.y);
    for (const LogicalPoint p : {a, b}) {
      EXPECT_GE(p.x, 300 - 1);
      EXPECT_LE(p.x, 700 + 1);
      EXPECT_GE(p.y, 200 - 1);
      EXPECT_LE(p.y, 400 + 1);
    }
  }
  const double area = 400.0 * 200.0;
  // Compares the summed length with the area divided by the distance between lines. The 5 percent
  // leaves room for the hatch lines not falling evenly on the corners.
  EXPECT_NEAR(total, area / (kHatchSpacing / std::sqrt(2.0)), 0.05 * total);

  // A concave area (an L) is hatched only inside it: even-odd pairs of crossings.
  const std::vector<WorldPosition> ell{{20, 20}, {60, 20}, {60, 30}, {30, 30}, {30, 60}, {20, 60}};
  for (const auto& [a, b] : hatchSegments(ell, elementTransform(), wide)) {
    // The middle of a segment shows whether it bridges the notch of the L. On x + y = 750 the line
    // leaves the leg at (400, 350) and enters the foot at (500, 250); a segment between the two
    // would have its middle at (450, 300), in neither part.
    const double mx = (a.x + b.x) / 2.0, my = (a.y + b.y) / 2.0;  // logical
    const bool inFoot = mx >= 299 && mx <= 701 && my >= 199 && my <= 251;
    const bool inLeg = mx >= 299 && mx <= 401 && my >= 199 && my <= 401;
    EXPECT_TRUE(inFoot || inLeg) << mx << ", " << my;
  }

  // Lies wholly inside the square, so the clip alone limits the segments here, and without slack.
  const LogicalRect clip{400, 250, 600, 350};
  const auto clipped = hatchSegments(square, elementTransform(), clip);
  // Without this the loop below would pass on an empty result.
  EXPECT_FALSE(clipped.empty());
  for (const auto& [a, b] : clipped)
    for (const LogicalPoint p : {a, b}) {
      EXPECT_GE(p.x, clip.left);
      EXPECT_LE(p.x, clip.right);
      EXPECT_GE(p.y, clip.bottom);
      EXPECT_LE(p.y, clip.top);
    }
}

TEST(PlanElementDrawing, OnlyWhatLiesInTheShownRectangleIsDrawn) {
  PlanElements e;
  e.lines.push_back(lineOf(LineElementKind::drain, {{10, 10, 0}, {90, 10, 0}}));
  e.lines.push_back(lineOf(LineElementKind::wall, {{10, 90, 0}, {90, 90, 0}}));
  e.headWells.push_back({80, 80, 0.2f, 1.0f, ""});
  e.reference = {true, 5, 5, 1.0f};
  // The shown half ends at x = 50, which is logical 600. The drain and the wall both cross that
  // edge and must be cut there.
  const WorldRect left{0, 50, 0, 100};
  for (const DrawOp& op : drawn(e, left)) {
    if (op.kind == DrawOpKind::moveTo || op.kind == DrawOpKind::lineTo) EXPECT_LE(op.x, 600);
    // Polygons carry the width of their line, so their corners may reach past the edge by up to
    // the wall's width.
    for (const LogicalPoint& p : op.points) EXPECT_LE(p.x, 600 + kWallWidth);
    EXPECT_NE(op.kind, DrawOpKind::ellipse);  // the head well is outside
  }
  // This rectangle touches none of the elements. Pen changes may remain, but no line, polygon or
  // ellipse.
  const std::vector<DrawOp> none = drawn(e, {200, 300, 200, 300});
  EXPECT_TRUE(std::none_of(none.begin(), none.end(), [](const DrawOp& op) {
    return op.kind == DrawOpKind::lineTo || op.kind == DrawOpKind::polygon || op.kind == DrawOpKind::ellipse;
  }));
}

TEST(PlanElementDrawing, DrainsAreDashedInEvenSteps) {
  PlanElements e;
  e.lines.push_back(lineOf(LineElementKind::drain, {{10, 10, 0}, {90, 10, 0}}));  // 800 units
  int dashes = 0;
  // Far left of the first dash, so the gap check passes for it; from then on it holds the right
  // end of the dash before. The test relies on the dashes coming in order of growing x.
  int32_t lastEnd = -1000;
  for (const DrawOp& op : drawn(e)) {
    if (op.kind != DrawOpKind::polygon) continue;
    const auto [low, high] = std::minmax_element(op.points.begin(), op.points.end(),
                                                 [](LogicalPoint a, LogicalPoint b) { return a.x < b.x; });
    // Each dash reaches half the width beyond its ends.
    EXPECT_GE(low->x - lastEnd, kDashGap - kRiverWidth - 1);
    EXPECT_LE(high->x - low->x, kDashLength + kRiverWidth + 1);
    lastEnd = high->x;
    ++dashes;
  }
  // One dash and one gap make a period. The count may be off by one for a part dash at the end of
  // the line.
  EXPECT_NEAR(dashes, 800 / (kDashLength + kDashGap), 1);
}

TEST(PlanElementDrawing, BoundaryTicksStandOnTheSideAwayFromTheAquifer) {
  // From (0, 50) to (100, 50): the aquifer lies to the left, above.
  PlanElements e;
  e.boundaries.push_back({0, 50, 100, 50, BoundaryCondition::noFlow, 0});
  const std::vector<DrawOp> ops = drawn(e);
  int ticks = 0;
  for (size_t i = 0; i + 1 < ops.size(); ++i)
    if (ops[i].kind == DrawOpKind::moveTo && ops[i + 1].kind == DrawOpKind::lineTo) {
      EXPECT_EQ(ops[i].y, 350);
      // World y = 50 is logical 350, and logical y grows upwards, so a smaller y is the side below
      // the line, away from the aquifer.
      EXPECT_LT(ops[i + 1].y, 350);
      ++ticks;
    }
  // The shown width is 1000 logical units; the slack of 2 covers where the first and last tick
  // fall.
  EXPECT_NEAR(ticks, 1000 / kBoundaryTickSpacing, 2);
  // The line runs across the whole shown width.
  const auto band = std::find_if(ops.begin(), ops.end(), [](const DrawOp& op) { return op.kind == DrawOpKind::polygon; });
  ASSERT_NE(band, ops.end());
  const auto [low, high] = std::minmax_element(band->points.begin(), band->points.end(),
                                               [](LogicalPoint a, LogicalPoint b) { return a.x < b.x; });
  // The band may stick out beyond the frame's sides at 100 and 1100, but must not stop short of
  // them.
  EXPECT_LE(low->x, 100);
  EXPECT_GE(high->x, 1100);
}

TEST(PlanElementDrawing, SolvedRiversShowGainAndLossPerSegmentWithAKey) {
  PlanElements e;
  e.lines.push_back(lineOf(LineElementKind::river, {{10, 10, 5}, {50, 10, 4}, {90, 10, 3}}));
  PlanElementFlows flows;
  // One list per line element with one value per segment: three vertices make two segments. The
  // opposite signs put them in different colours.
  flows.segmentDischarge = {{120.0, -30.0}};
  const std::vector<DrawOp> ops = drawn(e, kAll, &flows);
  const auto usage = usageByColor(ops);
  EXPECT_GE(usage.at(key(kGainingColor)).filledPolygons, 2);  // its segment and the key's sample
  EXPECT_GE(usage.at(key(kLosingColor)).filledPolygons, 2);
  // The plain river colour must not even be selected once every segment has a gain or loss colour.
  EXPECT_EQ(usage.count(key(kRiverColor)), 0u);
  std::vector<std::string> texts;
  for (const DrawOp& op : ops)
    if (op.kind == DrawOpKind::textOut) texts.push_back(op.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"gaining river", "losing river"}));
  EXPECT_EQ(ops.back().pen, Pen{kRed});

  // Values that do not match the segments leave the river in its own colour, without a key.
  flows.segmentDischarge = {{1.0}};
  const auto unmatched = usageByColor(drawn(e, kAll, &flows));
  EXPECT_GT(unmatched.at(key(kRiverColor)).filledPolygons, 0);
  EXPECT_EQ(unmatched.count(key(kGainingColor)), 0u);
}

TEST(PlanElementDrawing, TheFlowNetGainsTheElementsAndKeepsEverythingElse) {
  ProblemState state = testing::calculated(3);
  RecordingSurface classic;
  drawFlowNet(state, classic);
  ProblemState withElements = state;
  // The wall runs corner to corner through the plotted extent, so some of it is sure to be
  // visible.
  withElements.problem.elements.lines.push_back(
      lineOf(LineElementKind::wall, {{state.result.plotXMin, state.result.plotZMin, 0},
                                     {state.result.plotXMax, state.result.plotZMax, 0}}));
  RecordingSurface drawnWith;
  drawFlowNet(withElements, drawnWith);
  // The classic ops, then the element block, then the rest of the classic ones.
  const std::vector<DrawOp>& a = classic.ops();
  const std::vector<DrawOp>& b = drawnWith.ops();
  // Also keeps the next steps in range: b[prefix] exists for each prefix compared, and the
  // unsigned difference cannot wrap.
  ASSERT_GT(b.size(), a.size());
  size_t prefix = 0;
  while (prefix < a.size() && a[prefix] == b[prefix]) ++prefix;
  // If b is a with one block inserted, then what follows the common prefix in a must equal the
  // tail of b after the block. With a = A B C and b = A X Y B C the prefix is 1 and extra is 2, so
  // B C is compared with B C.
  const size_t extra = b.size() - a.size();
  EXPECT_TRUE(std::equal(a.begin() + static_cast<std::ptrdiff_t>(prefix), a.end(),
                         b.begin() + static_cast<std::ptrdiff_t>(prefix + extra)));
  // The inserted block has to hold the wall's polygon, so extra calls of some other kind do not
  // pass.
  EXPECT_TRUE(std::any_of(b.begin() + static_cast<std::ptrdiff_t>(prefix),
                          b.begin() + static_cast<std::ptrdiff_t>(prefix + extra),
                          [](const DrawOp& op) { return op.kind == DrawOpKind::polygon; }));

  // A section never draws plan elements.
  ProblemState section = testing::calculated(0);
  RecordingSurface plain, sectionWith;
  drawFlowNet(section, plain);
  // Carries over the same wall that changed the plan's picture, so equal calls mean the section
  // ignored it.
  section.problem.elements = withElements.problem.elements;
  drawFlowNet(section, sectionWith);
  EXPECT_EQ(plain.ops(), sectionWith.ops());
}

}  // namespace
}  // namespace quorlan
