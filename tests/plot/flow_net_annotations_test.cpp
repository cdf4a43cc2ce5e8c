// The annotations of the picture, read back from what was drawn: where the texts
// went, what they say, and the markers and lines beside them.
#include "plot/flow_net_annotations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <cmath>
#include <string>
#include <vector>

#include "model/number_text.h"
#include "plot/equal_discharge.h"
#include "plot/recording_surface.h"
#include "plot/section_geometry.h"
#include "solvers/flow_solution.h"
#include "solvers/window_evaluation.h"
#include "support/calculated_start_problem.h"

namespace quorlan {
namespace {

using testing::calculated;

// A text as drawn: where, in which font and colour.
struct DrawnText {
  // The string exactly as drawn, padding included: an axis label may be "    4".
  std::string text;
  // Computed from the position, the text and the font selected at that moment. Logical y grows
  // upwards, so bottom is less than top.
  LogicalRect ink;
  Color color;
};

// The surface is kept beside the extracted texts and ellipses because the line tests need the pen
// changes and segments in their drawing order.
struct Drawn {
  std::vector<DrawnText> texts;
  std::vector<DrawOp> ellipses;  // with the pen of each in `pen`
  RecordingSurface surface;
};

// Draws the picture, then walks through the recorded calls in order. A text or ellipse call
// doesn't carry the font, colour or pen in force, so the last selected ones are remembered and
// attached to it.
Drawn draw(const ProblemState& state, const DrawOptions& options = {}) {
  Drawn drawn;
  drawFlowNet(state, drawn.surface, options);
  FontRequest font;
  Color color;
  Pen pen;
  for (const DrawOp& op : drawn.surface.ops()) {
    if (op.kind == DrawOpKind::selectFont) font = op.font;
    if (op.kind == DrawOpKind::setTextColor) color = op.color;
    if (op.kind == DrawOpKind::selectPen) pen = op.pen;
    if (op.kind == DrawOpKind::textOut)
      drawn.texts.push_back({op.text, inkBox(op.x, op.y, op.text, font), color});
    if (op.kind == DrawOpKind::ellipse) {
      drawn.ellipses.push_back(op);
      drawn.ellipses.back().pen = pen;
    }
  }
  return drawn;
}

// showAll comes before the edit, so that an edit can switch single annotations off again. An empty
// edit is skipped, since calling an empty std::function throws.
ProblemState annotated(int type, const std::function<void(ProblemState&)>& edit = {}) {
  return calculated(type, [&](ProblemState& s) {
    s.display.annotations.showAll();
    if (edit) edit(s);
  });
}

// Returns copies in drawing order. The tests take texts in the colours of kHeadPen and kStreamPen
// to be contour labels and parse them as numbers, so another text in one of these colours would
// upset them.
std::vector<DrawnText> textsIn(const Drawn& drawn, Color color) {
  std::vector<DrawnText> some;
  for (const DrawnText& t : drawn.texts)
    if (t.color == color) some.push_back(t);
  return some;
}

// Compares whole strings, padding included: "50 m" is not found in "150 m".
bool has(const Drawn& drawn, const std::string& text) {
  return std::any_of(drawn.texts.begin(), drawn.texts.end(),
                     [&](const DrawnText& t) { return t.text == text; });
}

double distanceToSegment(double px, double py, const DrawOp& a, const DrawOp& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  // t is the foot of the perpendicular as a fraction of the segment, held to its ends. For the
  // point (5, 3) and the segment (0, 0) to (10, 0), t is 50 / 100 = 0.5 and the distance 3. A
  // segment of no length uses its start point instead of dividing by zero.
  const double t = length2 > 0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
  return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

// The shortest distance from a point to the lines drawn with `pen`.
double distanceToLines(const RecordingSurface& surface, Pen pen, double x, double y) {
  // Stays infinite when nothing was drawn with the pen, so a check for an upper limit then fails.
  double best = INFINITY;
  Pen current;
  const DrawOp* last = nullptr;
  for (const DrawOp& op : surface.ops()) {
    if (op.kind == DrawOpKind::selectPen) current = op.pen;
    // The current point is followed under every pen, because a segment may start at a point that
    // was set before its pen was selected.
    if (op.kind == DrawOpKind::moveTo) last = &op;
    if (op.kind == DrawOpKind::lineTo) {
      if (last != nullptr && current == pen) best = std::min(best, distanceToSegment(x, y, *last, op));
      last = &op;
    }
  }
  return best;
}

// ---------------------------------------------------------------- placement

struct PictureCase {
  // Becomes part of the test's name, so it must be unique in the list and hold only letters,
  // digits or underscores.
  const char* name;
  int type;
  // May be empty, for the start problem as it is.
  std::function<void(ProblemState&)> edit;
};

// GoogleTest finds this function by its name and prints the case with it. Without it, a failure
// would show the bytes of the struct.
void PrintTo(const PictureCase& c, std::ostream* os) {
  *os << c.name;
}

class AnnotatedPicture : public ::testing::TestWithParam<PictureCase> {};

// Every text of the picture (tick labels, titles, labels, rates, conductivities,
// legend, scale) keeps clear of every other, and none lies across the frame line.
void expectTextsClearOfEachOtherAndTheFrame(const Drawn& drawn, const LogicalRect& frame) {
  // Without labels of both fields the checks below would pass while leaving out the texts that are
  // hardest to place.
  ASSERT_FALSE(textsIn(drawn, kHeadPen.color).empty());
  ASSERT_FALSE(textsIn(drawn, kStreamPen.color).empty());
  for (size_t a = 0; a < drawn.texts.size(); ++a) {
    const DrawnText& t = drawn.texts[a];
    const bool inside = boxWithin(t.ink, frame, 1);
    // A text beside the frame may touch the frame line, as these comparisons allow equality. It's
    // enough that it lies wholly beyond one of the four sides.
    const bool outside = t.ink.right <= frame.left || t.ink.left >= frame.right ||
                         t.ink.top <= frame.bottom || t.ink.bottom >= frame.top;
    EXPECT_TRUE(inside || outside) << "\"" << t.text << "\" lies across the frame";
    // Starting at a + 1 takes each pair once and never compares a text with itself.
    for (size_t b = a + 1; b < drawn.texts.size(); ++b)
      EXPECT_FALSE(boxesOverlap(t.ink, drawn.texts[b].ink))
          << "\"" << t.text << "\" and \"" << drawn.texts[b].text << "\" overlap";
  }
}

TEST_P(AnnotatedPicture, TextsOverlapNeitherEachOtherNorTheFrame) {
  const ProblemState state = annotated(GetParam().type, GetParam().edit);
  expectTextsClearOfEachOtherAndTheFrame(draw(state), *plotFrame(state));
}

// Glyphs drawn in a real font spread a little beyond the nominal cell, and a
// window shrinks a logical unit below a pixel: side by side, two contour labels
// keep half a character apart so that they never touch.
TEST_P(AnnotatedPicture, ContourLabelsKeepHalfACharacterApart) {
  const ProblemState state = annotated(GetParam().type, GetParam().edit);
  const Drawn drawn = draw(state);
  // Integer division: an average width of 9 asks for a gap of 4.
  const int32_t half = annotationFont(*plotFrame(state)).averageWidth / 2;
  // Both colours go into one list, so a head label must also keep its distance from a stream
  // label.
  std::vector<DrawnText> labels = textsIn(drawn, kHeadPen.color);
  for (const DrawnText& t : textsIn(drawn, kStreamPen.color)) labels.push_back(t);
  for (size_t a = 0; a < labels.size(); ++a)
    for (size_t b = a + 1; b < labels.size(); ++b) {
      const LogicalRect &p = labels[a].ink, &q = labels[b].ink;
      // True when the two height ranges really overlap. Labels one above the other, even edge to
      // edge, aren't held to the sideways gap.
      const bool sameRows = p.bottom < q.top && q.bottom < p.top;
      // The free width between the two boxes, negative when they overlap sideways. Boxes from 0 to
      // 40 and from 50 to 90 give 50 - 40 = 10; with the second from 30 to 70 the result is -10.
      const int32_t gap = std::max(p.left, q.left) - std::min(p.right, q.right);
      if (sameRows) EXPECT_GE(gap, half) << "\"" << labels[a].text << "\" and \"" << labels[b].text << "\"";
    }
}

// A zoomed view: the fields evaluated anew over the visible rectangle, drawn in
// the whole domain's frame.
TEST(AnnotatedPicture, ZoomedViewsKeepTheirTextsClear) {
  const struct {
    int type;
    // In the order xMin, xMax, zMin, zMax. For the wells, which are a plan, the second pair holds
    // the y range.
    WorldRect visible;
    bool equalDischarge;
  } cases[] = {{3, {150, 250, 450, 550}, false}, {2, {40, 120, 5, 25}, true}, {1, {20, 90, 0, 20}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const ProblemState document =
        annotated(c.type, [&](ProblemState& s) { s.display.equalDischarge = c.equalDischarge; });
    const std::optional<EvaluatedWindow> zoomed = evaluateWindow(document, c.visible);
    ASSERT_TRUE(zoomed);
    DrawOptions options;
    // Only a pointer is stored, so zoomed must outlive the drawing.
    options.window = &zoomed->window;
    const Drawn drawn = draw(zoomed->state, options);
    // The frame comes from a transform with the same window as the drawing, so both refer to the
    // same view.
    expectTextsClearOfEachOtherAndTheFrame(drawn, plotTransform(zoomed->state, &zoomed->window)->plotFrame);
    EXPECT_TRUE(has(drawn, "x (m)"));
  }
}

INSTANTIATE_TEST_SUITE_P(StartProblemsAndMore, AnnotatedPicture,
                         ::testing::Values(PictureCase{"single", 0, {}}, PictureCase{"multiple", 1, {}},
                                           PictureCase{"layered", 2, {}}, PictureCase{"wells", 3, {}},
                                           // The wells calculated over a small plan around the left well.
                                           PictureCase{"wellsClose", 3,
                                                       [](ProblemState& s) {
                                                         // A square of 100 by 100, far smaller than the start
                                                         // plan, whose other well stands at x = 800.
                                                         s.problem.wellDomainXMin = 150.0f;
                                                         s.problem.wellDomainXMax = 250.0f;
                                                         s.problem.wellDomainYMin = 450.0f;
                                                         s.problem.wellDomainYMax = 550.0f;
                                                       }},
                                           PictureCase{"layeredEqualDischargeAtScale4", 2,
                                                       [](ProblemState& s) {
                                                         s.display.equalDischarge = true;
                                                         s.display.zDisplayScale = 4.0f;
                                                       }},
                                           // A shallow section with the letters instead of axis titles.
                                           PictureCase{"singleWithoutAxisTitles", 0,
                                                       [](ProblemState& s) {
                                                         s.display.annotations.axisTitles = false;
                                                       }},
                                           PictureCase{"everyLineLabelled", 1,
                                                       [](ProblemState& s) {
                                                         // Every level may carry a label, which makes this
                                                         // the most crowded choice for the placement.
                                                         s.display.annotations.labelEvery = 1;
                                                       }}),
                         [](const auto& info) { return std::string(info.param.name); });

// A label stands on a line of its colour and says the value of the field there.
TEST(ContourLabels, SitOnTheirLinesAndSayTheirValue) {
  const ProblemState state = annotated(0);
  const Drawn drawn = draw(state);
  const PlotTransform t = *plotTransform(state);
  // Gives the field at any point directly from the problem, so the labels are checked against the
  // solution and not against the grid the lines were traced on.
  const std::unique_ptr<FlowSolution> solution = prepareSolution(state.problem);
  for (const Pen pen : {kHeadPen, kStreamPen}) {
    const std::vector<DrawnText> labels = textsIn(drawn, pen.color);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_GE(labels.size(), 2u);
    for (const DrawnText& label : labels) {
      SCOPED_TRACE(label.text);
      const double cx = (label.ink.left + label.ink.right) / 2.0;
      const double cy = (label.ink.bottom + label.ink.top) / 2.0;
      // Two logical units of slack, because the line ends and text boxes have whole coordinates.
      EXPECT_LE(distanceToLines(drawn.surface, pen, cx, cy), 2.0);
      // Turns the mapping round: take off the frame's edge, divide by the scale, add the world
      // minimum. With the edge at 100, a scale of 4 and a minimum of 0, cx = 300 gives x = 50.
      const double x = (cx - t.plotFrame.left) / t.xScale + t.plotXMin;
      const double z = (cy - t.plotFrame.bottom) / t.zScale + t.plotZMin;
      const HeadAndPsi value = solution->at(static_cast<float>(x), static_cast<float>(z));
      // Within the label's rounding and half an interval for the unit the mapping truncates.
      const double field = pen == kHeadPen ? value.head : value.psi;
      // With a head interval of 2 the tolerance is 0.05 + 1 = 1.05. The head interval serves for
      // the psi labels as well.
      EXPECT_NEAR(std::stod(label.text), field, 0.05 + 0.5 * state.levels.headInterval);
    }
  }
}

TEST(ContourLabels, AreOnEveryKthLevelFromTheFirst) {
  for (const int every : {1, 3, 5}) {
    const ProblemState state =
        annotated(1, [&](ProblemState& s) { s.display.annotations.labelEvery = every; });
    // textsIn returns copies, so the labels stay valid after the temporary picture is gone.
    const std::vector<DrawnText> labels = textsIn(draw(state), kHeadPen.color);
    ASSERT_FALSE(labels.empty());
    const std::vector<float>& levels = state.levels.headLevels;
    for (const DrawnText& label : labels) {
      const double value = std::stod(label.text);
      // The text is rounded, so the level is found as the nearest one and not by equality: "32.9"
      // may stand for 32.9141. Only the first headLevelCount entries are searched, as the vector
      // may be longer than the levels in use.
      const auto nearest =
          std::min_element(levels.begin(), levels.begin() + state.levels.headLevelCount,
                           [&](float a, float b) { return std::fabs(a - value) < std::fabs(b - value); });
      // Labels must sit at positions counted from the first level: with every = 5 these are 0, 5,
      // 10 and so on.
      EXPECT_EQ((nearest - levels.begin()) % every, 0) << label.text << " labelled every " << every;
    }
  }
}

TEST(ContourLabels, AreNotDrawnWhenOff) {
  // The other annotations stay on, so the two empty lists also show that none of them uses a
  // contour colour.
  const ProblemState state =
      annotated(1, [](ProblemState& s) { s.display.annotations.contourLabels = false; });
  const Drawn drawn = draw(state);
  EXPECT_TRUE(textsIn(drawn, kHeadPen.color).empty());
  EXPECT_TRUE(textsIn(drawn, kStreamPen.color).empty());
}

// ---------------------------------------------------------------- markers and lines

TEST(WellMarkers, ExtractingFilledInjectingOpenWithTheirRates) {
  const ProblemState state = annotated(3);
  const PlotTransform t = *plotTransform(state);
  const Drawn drawn = draw(state);
  // One ellipse for each well and no others. Together with the search below this ties every well
  // to a marker.
  ASSERT_EQ(drawn.ellipses.size(), state.problem.wells.size());
  for (const Well& well : state.problem.wells) {
    // A marker is recognised by its centre. Halving whole coordinates drops a half, as a box from
    // 10 to 17 gives 13, hence the allowance of one unit.
    const auto marker = std::find_if(drawn.ellipses.begin(), drawn.ellipses.end(), [&](const DrawOp& op) {
      return std::abs((op.box.left + op.box.right) / 2 - t.mapX(well.x)) <= 1 &&
             std::abs((op.box.bottom + op.box.top) / 2 - t.mapZ(well.y)) <= 1;
    });
    ASSERT_NE(marker, drawn.ellipses.end()) << well.x << ", " << well.y;
    // A negative rate means extraction, which is drawn filled. A rate of zero would be drawn open.
    EXPECT_EQ(marker->filled, well.rate < 0.0f);
    EXPECT_EQ(marker->pen, kWellMarkerPen);
    EXPECT_TRUE(has(drawn, text::formatG(well.rate, 4) + " m³/day"));
  }
}

TEST(WellMarkers, OnlyForWellsInsideTheView) {
  const ProblemState state = annotated(3, [](ProblemState& s) {
    s.problem.wellDomainXMax = 500.0f;  // the well at x = 800 is outside
  });
  const Drawn drawn = draw(state);
  ASSERT_EQ(drawn.ellipses.size(), 1u);
  // The well that remains is the injecting one, so its marker is open.
  EXPECT_FALSE(drawn.ellipses[0].filled);
  // The rate text must go together with its marker.
  EXPECT_FALSE(has(drawn, "-200 m³/day"));
}

// The sections are linearised: the water table is their top, drawn there and
// within the frame, whatever head the series hold along it.
TEST(WaterTable, IsTheSectionsTopWithinTheFrame) {
  for (const int type : {0, 1, 2}) {
    SCOPED_TRACE(type);
    for (const bool zoomed : {false, true}) {
      SCOPED_TRACE(zoomed ? "zoomed" : "whole");
      const ProblemState document = annotated(type);
      const WorldRect whole = extentOf(document.result);
      // The middle half in x and the upper half in z, up to the top so that the water table is in
      // view. A section of 200 by 20 starting at zero gives 50 to 150 and 10 to 20.
      const WorldRect part{whole.xMin + whole.width() / 4, whole.xMax - whole.width() / 4,
                           whole.zMin + whole.height() / 2, whole.zMax};
      const std::optional<EvaluatedWindow> window =
          zoomed ? evaluateWindow(document, part) : std::optional<EvaluatedWindow>{};
      // In the zoomed case this refers into window, which therefore has to live as long as state
      // is used.
      const ProblemState& state = zoomed ? window->state : document;
      DrawOptions options;
      if (zoomed) options.window = &window->window;
      const PlotTransform t = *plotTransform(state, options.window);
      const Drawn drawn = draw(state, options);
      Pen pen;
      int points = 0;
      for (const DrawOp& op : drawn.surface.ops()) {
        if (op.kind == DrawOpKind::selectPen) pen = op.pen;
        // Both ends of each segment count, so the moveTo calls are checked as well as the lineTo
        // calls.
        if (pen != kWaterTablePen || (op.kind != DrawOpKind::lineTo && op.kind != DrawOpKind::moveTo)) continue;
        ++points;
        // The top of the whole document is expected in the zoomed view too. Exact equality works
        // because both sides go through the same mapping with the same truncation.
        EXPECT_EQ(op.y, t.mapZ(static_cast<float>(whole.zMax)));
        EXPECT_GE(op.x, t.plotFrame.left);
        EXPECT_LE(op.x, t.plotFrame.right);
        EXPECT_GE(op.y, t.plotFrame.bottom);
        EXPECT_LE(op.y, t.plotFrame.top);
      }
      // Without this, a picture with no water table would pass.
      EXPECT_GT(points, 0);
    }
  }
  // A view below the top has no water table in it.
  const ProblemState document = annotated(2);
  const WorldRect whole = extentOf(document.result);
  // The left half and the lower half, so the view ends well below the top of the section.
  const auto low = evaluateWindow(document, {whole.xMin, whole.xMax / 2, whole.zMin, whole.zMax / 2});
  ASSERT_TRUE(low);
  DrawOptions options;
  options.window = &low->window;
  const Drawn drawn = draw(low->state, options);
  Pen pen;
  for (const DrawOp& op : drawn.surface.ops()) {
    if (op.kind == DrawOpKind::selectPen) pen = op.pen;
    // Only a drawn segment counts as a failure. Selecting the pen or moving with it leaves no
    // mark.
    EXPECT_FALSE(pen == kWaterTablePen && op.kind == DrawOpKind::lineTo);
  }
}

TEST(WaterTable, IsClippedToThePicture) {
  // Ten times the height pushes the section to the limits of the page, so the line has to be held
  // between 0 and kLogicalHeight.
  const Drawn drawn = draw(annotated(2, [](ProblemState& s) { s.display.zDisplayScale = 10.0f; }));
  Pen pen;
  int lines = 0;
  for (const DrawOp& op : drawn.surface.ops()) {
    if (op.kind == DrawOpKind::selectPen) pen = op.pen;
    if (pen == kWaterTablePen && (op.kind == DrawOpKind::lineTo || op.kind == DrawOpKind::moveTo)) {
      ++lines;
      EXPECT_GE(op.y, 0);
      EXPECT_LE(op.y, kLogicalHeight);
    }
  }
  EXPECT_GT(lines, 0);
}

TEST(LayerConductivities, StandInsideTheirLayers) {
  const ProblemState state = annotated(2, [](ProblemState& s) {
    // Three different values, so that each text can belong to one layer only.
    s.problem.layerConductivity = {2.5f, 40.0f, 0.5f};
  });
  const PlotTransform t = *plotTransform(state);
  const Drawn drawn = draw(state);
  const std::array<double, 3> tops = layerTops(state.problem);
  const char* texts[] = {"K1 = 2.5 m/day", "K2 = 40 m/day", "K3 = 0.5 m/day"};
  for (int layer = 0; layer < 3; ++layer) {
    const auto found = std::find_if(drawn.texts.begin(), drawn.texts.end(),
                                    [&](const DrawnText& d) { return d.text == texts[layer]; });
    ASSERT_NE(found, drawn.texts.end()) << texts[layer];
    // layerTops counts from the bottom up, while the layers are numbered from the top down. Layer
    // 0 lies between tops[1] and tops[2], layer 1 between tops[0] and tops[1], and layer 2 between
    // 0 and tops[0].
    const double low = layer == 2 ? 0.0 : tops[static_cast<size_t>(1 - layer)];
    EXPECT_GE(found->ink.bottom, t.mapZ(static_cast<float>(low))) << texts[layer];
    EXPECT_LE(found->ink.top, t.mapZ(static_cast<float>(tops[static_cast<size_t>(2 - layer)])))
        << texts[layer];
  }
}

TEST(LayerConductivities, TheGeneralSectionsKxKzAndDecayStandInsideEachLayer) {
  const ProblemState state = annotated(4, [](ProblemState& s) {
    // The first number of a layer is its thickness, and the layers are listed from the top: 12 and
    // 18 make a section 30 high, with the boundary at 18.
    s.problem.general.layers = {{12.0f, 5.0f, 0.5f, 0.0f, 0.0f}, {18.0f, 1.0f, 1.0f, 0.05f, 0.0f}};
  });
  const PlotTransform t = *plotTransform(state);
  const Drawn drawn = draw(state);
  struct Expected {
    const char* text;
    double low, high;
  };
  // The decay A is part of the text only for the layer where it isn't zero.
  for (const Expected& e : {Expected{"Kx = 5, Kz = 0.5 m/day", 18.0, 30.0},
                            Expected{"Kx = 1, Kz = 1 m/day, A = 0.05 1/m", 0.0, 18.0}}) {
    const auto found = std::find_if(drawn.texts.begin(), drawn.texts.end(),
                                    [&](const DrawnText& d) { return d.text == e.text; });
    ASSERT_NE(found, drawn.texts.end()) << e.text;
    EXPECT_GE(found->ink.bottom, t.mapZ(static_cast<float>(e.low))) << e.text;
    EXPECT_LE(found->ink.top, t.mapZ(static_cast<float>(e.high))) << e.text;
  }
}

TEST(HingePoints, AreDrawnWhereTheAnalysisPutsThemWhenAsked) {
  const std::vector<WorldPoint> points{{60.0f, 20.0f}, {140.0f, 20.0f}};
  const AnnotationExtras extras{points, {}};
  DrawOptions options;
  // Stored as a pointer, so extras must outlive every drawing that uses these options.
  options.annotations = &extras;
  const ProblemState on = annotated(1);
  const PlotTransform t = *plotTransform(on);
  const Drawn drawn = draw(on, options);
  // Problem 1 has no well markers, so the two ellipses can only be the two points given.
  ASSERT_EQ(drawn.ellipses.size(), 2u);
  for (size_t k = 0; k < 2; ++k) {
    EXPECT_TRUE(drawn.ellipses[k].filled);
    EXPECT_EQ(drawn.ellipses[k].pen, kHingePointPen);
    EXPECT_NEAR((drawn.ellipses[k].box.left + drawn.ellipses[k].box.right) / 2, t.mapX(points[k].x), 1);
    EXPECT_NEAR((drawn.ellipses[k].box.bottom + drawn.ellipses[k].box.top) / 2, t.mapZ(points[k].z), 1);
  }
  // Zoomed away from one of them, only the other is drawn.
  const auto window = evaluateWindow(on, WorldRect{0, 100, 0, 20});
  ASSERT_TRUE(window);
  // A copy, so that it keeps the pointer to the points and options itself stays without a window.
  DrawOptions zoomed = options;
  zoomed.window = &window->window;
  const Drawn part = draw(window->state, zoomed);
  ASSERT_EQ(part.ellipses.size(), 1u);
  EXPECT_NEAR((part.ellipses[0].box.left + part.ellipses[0].box.right) / 2,
              plotTransform(window->state, &window->window)->mapX(60.0f), 1);
  // The points are still handed over here. The display switch alone must keep them out of the
  // picture.
  const ProblemState off = annotated(1, [](ProblemState& s) { s.display.annotations.hingePoints = false; });
  EXPECT_TRUE(draw(off, options).ellipses.empty());
  // In the wells problem the hinge points must not appear although their switch is on. The well
  // markers are off so that no other ellipse can hide a mistake.
  EXPECT_TRUE(draw(annotated(3, [](ProblemState& s) { s.display.annotations.wellMarkers = false; }), options)
                  .ellipses.empty());
}

// ---------------------------------------------------------------- legend, scale, axes

struct LegendCase {
  const char* name;
  int type;
  std::function<void(ProblemState&)> edit;
  // Called with the calculated state, because the expected texts contain intervals that are known
  // only after the calculation. A plain function pointer is enough, as the lambdas capture
  // nothing.
  std::vector<std::string> (*expected)(const ProblemState&);
};

// Three significant digits, the precision of the numbers in the legend: 0.12345 becomes 0.123.
std::string g3(double v) {
  return text::formatG(v, 3);
}

// With equal discharge the interval comes from dischargeLevels and not from the stored
// psiInterval, so the expected text has to ask for it separately.
double dischargeLevelsInterval(const ProblemState& s) {
  return dischargeLevels(s).interval;
}

TEST(Legend, GivesTheIntervalsOfTheDrawnFieldsWithTheirUnits) {
  const LegendCase cases[] = {
      {"single",
       0,
       {},
       [](const ProblemState& s) {
         return std::vector<std::string>{"Equipotentials (blue): Δh = " + g3(s.levels.headInterval) + " m",
                                         "Streamlines (red): Δψ = " + g3(s.levels.psiInterval) + " m",
                                         "Between two streamlines: K·Δψ = " +
                                             g3(s.problem.hydraulicConductivity * s.levels.psiInterval) +
                                             " m²/day per metre"};
       }},
      {"multipleWithItsConductivity", 1, [](ProblemState& s) { s.problem.hydraulicConductivity = 4.0f; },
       [](const ProblemState& s) {
         return std::vector<std::string>{"Equipotentials (blue): Δh = " + g3(s.levels.headInterval) + " m",
                                         "Streamlines (red): Δψ = " + g3(s.levels.psiInterval) + " m",
                                         "Between two streamlines: K·Δψ = " + g3(4.0 * s.levels.psiInterval) +
                                             " m²/day per metre"};
       }},
      {"layered",
       2,
       {},
       [](const ProblemState& s) {
         // The start problem's layers have conductivities in the ratio 1, 10, 1. With d = 0.5 the
         // last legend line reads 0.5, 5 and 0.5.
         const double d = s.levels.psiInterval;
         return std::vector<std::string>{
             "Equipotentials (blue): Δh = " + g3(s.levels.headInterval) + " m",
             "Streamlines (red): Δψ = " + g3(d) + " m", "Between two streamlines K·Δψ, m²/day per metre:",
             "layer 1: " + g3(d) + ", layer 2: " + g3(10 * d) + ", layer 3: " + g3(d)};
       }},
      {"layeredEqualDischarge", 2, [](ProblemState& s) { s.display.equalDischarge = true; },
       [](const ProblemState& s) {
         // Two neighbouring lines now enclose the same discharge in every layer, so one number
         // replaces the list by layers.
         return std::vector<std::string>{
             "Equipotentials (blue): Δh = " + g3(s.levels.headInterval) + " m",
             "Streamlines (red): K·Δψ = " + g3(dischargeLevelsInterval(s)) + " m²/day per metre"};
       }},
      {"wells",
       3,
       {},
       [](const ProblemState& s) {
         return std::vector<std::string>{
             "Equipotentials (blue): ΔΦ = " + g3(s.levels.headInterval) + " m²/day",
             "Streamlines (red): ΔΨ = " + g3(s.levels.psiInterval) + " m²/day"};
       }},
      {"generalSection",
       4,
       {},
       [](const ProblemState& s) {
         // Its psi is the discharge itself: no conductivity to multiply it by.
         return std::vector<std::string>{
             "Equipotentials (blue): Δh = " + g3(s.levels.headInterval) + " m",
             "Streamlines (red): Δψ = " + g3(s.levels.psiInterval) + " m²/day per metre"};
       }},
      {"wellsWithoutHeadLines", 3, [](ProblemState& s) { s.display.showHeadLines.set(false); },
       [](const ProblemState& s) {
         // A field whose lines are switched off also loses its line in the legend.
         return std::vector<std::string>{"Streamlines (red): ΔΨ = " + g3(s.levels.psiInterval) + " m²/day"};
       }},
  };
  for (const LegendCase& c : cases) {
    const ProblemState state = annotated(c.type, c.edit);
    const std::vector<std::string> expected = c.expected(state);
    // Checks the wording, the number and the order of the lines. The loop after it checks that
    // each one is drawn as a single text.
    EXPECT_EQ(legendLines(state), expected) << c.name;
    const Drawn drawn = draw(state);
    for (const std::string& line : expected) EXPECT_TRUE(has(drawn, line)) << c.name << ": " << line;
  }
}

// A document may hold a type no kind has, with the results of another: its
// legend follows its stored number's plan rule, a plan from 3 on.
TEST(Legend, OfATypeWithoutAKindFollowsThePlanRuleOfItsNumber) {
  ProblemState state = annotated(0);
  // Read before the type is changed, as the results of problem 0 stay in the state throughout.
  const std::string head = g3(state.levels.headInterval), psi = g3(state.levels.psiInterval);
  state.problem.problemType = -1;
  EXPECT_EQ(legendLines(state),
            (std::vector<std::string>{
                "Equipotentials (blue): Δh = " + head + " m", "Streamlines (red): Δψ = " + psi + " m",
                "Between two streamlines: K·Δψ = " +
                    g3(state.problem.hydraulicConductivity * state.levels.psiInterval) + " m²/day per metre"}));
  // 7 is at or above 3, so the legend switches to the plan's symbols and units, while the
  // intervals remain the same.
  state.problem.problemType = 7;
  EXPECT_EQ(legendLines(state), (std::vector<std::string>{"Equipotentials (blue): ΔΦ = " + head + " m²/day",
                                                          "Streamlines (red): ΔΨ = " + psi + " m²/day"}));
  // Drawing must also work for a type number that no kind has.
  EXPECT_FALSE(draw(state).texts.empty());
}

TEST(ScaleBar, IsARoundLengthWithTheExaggeration) {
  const ProblemState state = annotated(0, [](ProblemState& s) { s.display.zDisplayScale = 4.0f; });
  const PlotTransform t = *plotTransform(state);
  const Drawn drawn = draw(state);
  EXPECT_TRUE(has(drawn, "50 m"));  // the largest of 1, 2, 5 x 10^k within a quarter of 200 m
  EXPECT_TRUE(has(drawn, "vertical exaggeration 4"));
  // The bar: the one horizontal line below the frame of that length.
  const int32_t length = static_cast<int32_t>(50 * t.xScale);
  bool found = false;
  const std::vector<DrawOp> lines = drawn.surface.lineOps();
  for (size_t k = 1; k < lines.size(); ++k)
    if (lines[k].kind == DrawOpKind::lineTo && lines[k - 1].kind == DrawOpKind::moveTo &&
        lines[k].y == lines[k - 1].y && lines[k].y < t.plotFrame.bottom - 50 &&
        std::abs(lines[k].x - lines[k - 1].x - length) <= 1)
      found = true;
  EXPECT_TRUE(found);
  // At scale 1 nothing is exaggerated, and the picture makes no statement about it.
  EXPECT_FALSE(has(draw(annotated(0)), "vertical exaggeration 1"));
}

// What the scale statements say and what their bars measure on the target.
struct Statements {
  // One bar when a single scale holds both ways, two when across and up differ.
  int bars = 0;
  double devicePerMetreAcross = 0.0, devicePerMetreUp = 0.0;  // from the bars and their texts
  // Empty when the picture makes no statement, which is different from stating 1.
  std::optional<double> exaggeration;
};

// Reads the scale texts and bars back from the recorded calls and turns them into device units per
// metre. Everything considered lies more than 50 units below the frame, which keeps the contents
// of the frame out.
Statements statementsOn(const RecordingSurface& surface, const LogicalRect& frame) {
  Statements found;
  const DeviceRect target = surface.GetDrawingRect();
  // Device units for one logical unit, the logical page being 1200 by 1000. A target of 745 by 580
  // gives 0.621 across and 0.58 up.
  const double across = target.width() / 1200.0, up = target.height() / 1000.0;
  std::vector<double> lengths;  // metres, in the order the texts come
  for (const DrawOp& op : surface.ops())
    if (op.kind == DrawOpKind::textOut && op.y < frame.bottom - 50) {
      if (op.text.starts_with("vertical exaggeration ")) {
        // 22 is the length of "vertical exaggeration " with its closing space, so the number
        // starts there.
        found.exaggeration = std::stod(op.text.substr(22));
      } else if (op.text.ends_with(" m") && op.text.find(' ') == op.text.size() - 2) {
        // The only space must be the one before the m. "50 m" passes, while a legend line ending
        // in " m" has earlier spaces and is left out, so stod never sees it.
        lengths.push_back(std::stod(op.text));
      }
    }
  // The bars: the long segments under the frame, along x or along y.
  const std::vector<DrawOp> lines = surface.lineOps();
  double horizontal = 0.0, vertical = 0.0;
  for (size_t k = 1; k < lines.size(); ++k) {
    const DrawOp &a = lines[k - 1], &b = lines[k];
    if (a.kind != DrawOpKind::moveTo || b.kind != DrawOpKind::lineTo || a.y >= frame.bottom - 50) continue;
    // Segments of 8 units or less are passed over as too short for a bar. The comma keeps both the
    // length and the count under the one condition.
    if (a.y == b.y && std::abs(b.x - a.x) > 8) horizontal = std::abs(b.x - a.x), ++found.bars;
    if (a.x == b.x && std::abs(b.y - a.y) > 8) vertical = std::abs(b.y - a.y), ++found.bars;
  }
  // A bar of 200 units marked "50 m" on a target 745 wide gives 200 * 0.621 / 50 = 2.48 device
  // units per metre. Without any length text the value stays 0.
  if (!lengths.empty()) found.devicePerMetreAcross = horizontal * across / lengths[0];
  // The text across is drawn first, so a second length belongs to the upright bar.
  if (lengths.size() > 1) found.devicePerMetreUp = vertical * up / lengths[1];
  return found;
}

struct ScaleCase {
  const char* name;
  int type;
  float scale;
  DeviceRect target;
  int bars;
  // Not implied by two bars: a plan stretched by its window shows two bars but states no
  // exaggeration.
  bool exaggerated;
};

void PrintTo(const ScaleCase& c, std::ostream* out) {
  *out << c.name;
}

class ScaleStatementsOnTargets : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleStatementsOnTargets, AreWhatTheTargetShows) {
  const ScaleCase& c = GetParam();
  const ProblemState state = annotated(c.type, [&](ProblemState& s) {
    // Both scales get the case's value, so that one field serves plans and sections alike.
    s.display.yDisplayScale = c.scale;
    s.display.zDisplayScale = c.scale;
  });
  const PlotTransform t = *plotTransform(state);
  RecordingSurface surface(c.target);
  drawFlowNet(state, surface);
  const Statements said = statementsOn(surface, t.plotFrame);
  EXPECT_EQ(said.bars, c.bars);
  // Must hold before the division below, and it shows that a bar and its text were both found.
  ASSERT_GT(said.devicePerMetreAcross, 0.0);
  EXPECT_EQ(said.exaggeration.has_value(), c.exaggerated);
  if (c.bars == 2) {
    ASSERT_GT(said.devicePerMetreUp, 0.0);
    // Each bar is true on the target, to the logical unit its end is truncated to.
    const double measured = said.devicePerMetreUp / said.devicePerMetreAcross;
    // The stretched plan gets this far without a statement, so there is nothing to compare for it.
    if (said.exaggeration) {
      EXPECT_NEAR(*said.exaggeration, measured, 0.02 * measured);
    }
  }
  // Recorded once and replayed, the picture states the target it is replayed on.
  const RecordedPicture picture = RecordedPicture::record([&](DrawingSurface& on) { drawFlowNet(state, on); });
  RecordingSurface replayed(c.target);
  picture.replay(replayed);
  // The same calls must result as from drawing directly. Statements worked out while recording,
  // for another target, would differ here.
  EXPECT_EQ(replayed.toText(), surface.toText());
}

// The page has the proportions 1.2 to 1, as do 1200 by 1000 and 600 by 500. A target of 745 by 580
// has 1.28 to 1, so even a section at scale 1 is shown at 0.58 / 0.621 = 0.93 and needs two bars
// and a statement.
INSTANTIATE_TEST_SUITE_P(
    Targets, ScaleStatementsOnTargets,
    ::testing::Values(ScaleCase{"planOnItsOwnProportions", 3, 1.0f, {0, 0, 1200, 1000}, 1, false},
                      ScaleCase{"planStretchedInAWindow", 3, 1.0f, {0, 0, 745, 580}, 2, false},
                      ScaleCase{"sectionTwiceExaggerated", 2, 2.0f, {0, 0, 1200, 1000}, 2, true},
                      ScaleCase{"sectionThreeTimesInAWindow", 0, 3.0f, {0, 0, 745, 580}, 2, true},
                      ScaleCase{"sectionAtScaleOneInAWindow", 0, 1.0f, {0, 0, 745, 580}, 2, true},
                      ScaleCase{"sectionAtScaleOneOnItsOwnProportions", 0, 1.0f, {0, 0, 600, 500}, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScaleStatements, TheWindowsExaggerationIsTheOneItShows) {
  // The layered start problem at scale 2 in a window 745 x 580 shows 2 * 0.58 / 0.621 = 1.87.
  const ProblemState state = annotated(2, [](ProblemState& s) { s.display.zDisplayScale = 2.0f; });
  RecordingSurface surface(DeviceRect{0, 0, 745, 580});
  drawFlowNet(state, surface);
  const Statements said = statementsOn(surface, plotTransform(state)->plotFrame);
  ASSERT_TRUE(said.exaggeration);
  // The tolerance leaves room for a rounded text such as 1.87, but not for the 2 of the display
  // setting.
  EXPECT_NEAR(*said.exaggeration, 2.0 * (580 / 1000.0) / (745 / 1200.0), 0.02);
}

TEST(AxisTitles, TakeTheLettersPlaceAndCrowdedAxesLoseTicks) {
  // The start section at scale 1 is a strip 97 units high: eleven labels 17 units high overprint.
  const ProblemState state = annotated(0);
  const Drawn drawn = draw(state);
  EXPECT_TRUE(has(drawn, "x (m)"));
  EXPECT_TRUE(has(drawn, "z (m)"));
  EXPECT_FALSE(has(drawn, "X"));
  EXPECT_FALSE(has(drawn, "Y"));
  // Eleven labels over 97 units stand 9.7 apart, too close for a height of 17. Every second one is
  // 19.4 away from the next, so 0, 4, 8 and so on up to 20 remain.
  for (const char* kept : {"    0", "    4", "   20"}) EXPECT_TRUE(has(drawn, kept)) << kept;
  for (const char* dropped : {"    2", "   10", "   18"}) EXPECT_FALSE(has(drawn, dropped)) << dropped;
  // Along x there is room for all eleven.
  for (const char* label : {"0    ", "20   ", "100  ", "200  "}) EXPECT_TRUE(has(drawn, label)) << label;
  // The wells are a plan, so the upright axis is named y.
  EXPECT_TRUE(has(draw(annotated(3)), "y (m)"));

  // Without annotations the axes stay as they always were.
  const Drawn plain = draw(calculated(0));
  // The letter is back, and the label 2, dropped above, is drawn again: labels are thinned out
  // only with the annotations.
  EXPECT_TRUE(has(plain, "Y"));
  EXPECT_TRUE(has(plain, "    2"));
  EXPECT_FALSE(has(plain, "x (m)"));
}

// ---------------------------------------------------------------- layout pieces

TEST(AnnotationLayout, LevelLabelsHaveOneDecimalMoreThanTheirStepNeeds) {
  // A step of 1.37 leads to one decimal, 12 to none and 0.05 to three. A small negative value that
  // rounds to zero loses its sign, so -0.0004 becomes "0.00". Very large values use an exponent of
  // three digits.
  struct Case {
    double value, step;
    const char* text;
  } const cases[] = {{32.9141, 1.37, "32.9"}, {32.9141, 12.0, "33"},  {0.26871, 0.05, "0.269"},
                     {-0.0004, 0.5, "0.00"},  {-14.36, 4.6, "-14.4"}, {2.5e8, 1e7, "2.5e+008"}};
  for (const Case& c : cases) EXPECT_EQ(levelLabel(c.value, c.step), c.text) << c.value << " step " << c.step;
}

TEST(AnnotationLayout, NiceLengthsAndTickSteps) {
  // The result is the largest of 1, 2 or 5 times a power of ten that doesn't exceed the limit. 50
  // may stay 50, but 49 falls to 20.
  for (const auto& [limit, nice] :
       {std::pair{50.0, 50.0}, {49.0, 20.0}, {250.0, 200.0}, {0.7, 0.5}, {1.0, 1.0}})
    EXPECT_DOUBLE_EQ(niceLengthAtMost(limit), nice) << limit;
  // Eleven labels 27 high, 10 apart, one above the other: every fifth one fits (50 apart).
  std::vector<LogicalRect> column;
  // The rectangle's order is left, bottom, right, top, so label k has its top at 10 * k.
  for (int k = 0; k <= 10; ++k) column.push_back({0, 10 * k - 27, 80, 10 * k});
  // Every second label would be 20 apart, less than the height of 27. Every third would have room
  // with 30, yet 5 is expected, because the step goes from 2 straight to 5.
  EXPECT_EQ(tickStep(column, true, 2), 5u);
  // Side by side, 48 wide: 70 apart they fit, 30 apart every second one does.
  for (const auto& [spacing, step] : {std::pair{70, 1u}, {30, 2u}}) {
    std::vector<LogicalRect> row;
    // With 30 between neighbours, 48 wide labels overlap, while every second one is 60 from the
    // next.
    for (int k = 0; k <= 10; ++k) row.push_back({spacing * k, 0, spacing * k + 48, 27});
    EXPECT_EQ(tickStep(row, false, 2), step) << spacing;
  }
  // All at one height: only the first stays.
  std::vector<LogicalRect> stacked(11, LogicalRect{0, 0, 80, 27});
  // A step of 20 is beyond the last index, 10, so only label 0 is left.
  EXPECT_EQ(tickStep(stacked, true, 2), 20u);
}

}  // namespace
}  // namespace quorlan
