/*
 * Runs drawFlowNet on problem states and checks the calls it makes on a RecordingSurface, which
 * keeps them as an ordered list of DrawOp. Contours, frame and ticks all arrive as MoveTo and
 * LineTo, so the tests tell them apart by the pen selected at the time, or pass an observer that
 * receives the traced lines. Many states come from calculated(type), after which flags, sizes or
 * lists are changed to see what is still drawn. The last tests record a picture and replay it, and
 * draw on a surface that keeps nothing.
 */
#include "plot/flow_net_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>

#include "plot/null_surface.h"
#include "plot/recording_surface.h"
#include "solvers/calculate.h"
#include "support/calculated_start_problem.h"
#include "support/polyline_sink.h"
#include "tracer_fixtures.h"

namespace quorlan {
namespace {

// Text form of the recorded calls, in drawing order, so that a failed comparison prints the calls
// themselves.
std::vector<std::string> textOf(const RecordingSurface& s) {
  std::vector<std::string> lines;
  for (const DrawOp& op : s.ops()) lines.push_back(toString(op));
  return lines;
}

using testing::calculated;

// The MoveTo/LineTo calls drawn while `pen` was selected.
std::vector<DrawOp> linesWithPen(const RecordingSurface& s, Pen pen) {
  std::vector<DrawOp> lines;
  Pen current;
  for (const DrawOp& op : s.ops()) {
    // A line belongs to the last pen selected before it, so the selection is followed through the
    // whole list. MoveTo counts as well as LineTo: the closed frame gives 5 entries, not 4.
    if (op.kind == DrawOpKind::selectPen) current = op.pen;
    if ((op.kind == DrawOpKind::moveTo || op.kind == DrawOpKind::lineTo) && current == pen)
      lines.push_back(op);
  }
  return lines;
}

size_t countKind(const RecordingSurface& s, DrawOpKind kind) {
  // count_if returns a signed difference; the cast lets the result be compared with unsigned
  // literals without mixing signs.
  return static_cast<size_t>(
      std::count_if(s.ops().begin(), s.ops().end(), [&](const DrawOp& op) { return op.kind == kind; }));
}

TEST(FlowNetDrawing, StartStateDrawsTheDefaultFrameAndAxesOnly) {
  ProblemState state;  // before any calculation: plotReady all 0
  RecordingSurface surface;
  drawFlowNet(state, surface);
  const std::vector<std::string> ops = textOf(surface);
  // The frame starts at 315, 220 and the scale is 0.7f, which is slightly less than 0.7. The tick
  // for 100 therefore lies just under 70 units up, is truncated to 69 and lands on 220 + 69 = 289.
  // Each tick mark reaches 9 units out of the frame, from 315 to 306.
  const std::vector<std::string> head{"SetLogicalWindow(1200, 1000)",
                                      "SetTextColor(rgb(0, 0, 0))",
                                      "SetBkColor(rgb(255, 255, 255))",
                                      "SelectFont(23 x 14, weight 400)",
                                      "SelectPen(rgb(0, 0, 0))",
                                      "MoveTo(315, 220)",
                                      "LineTo(1015, 220)",
                                      "LineTo(1015, 920)",
                                      "LineTo(315, 920)",
                                      "LineTo(315, 220)",
                                      "TextOut(177, 570, \"Y\")",
                                      "TextOut(665, 150, \"X\")",
                                      "MoveTo(315, 220)",
                                      "LineTo(306, 220)",
                                      "TextOut(218, 230, \"    0\")",
                                      "MoveTo(315, 289)",
                                      "LineTo(306, 289)",
                                      "TextOut(218, 299, \"  100\")"};
  // This check is fatal because the next line takes head.size() elements from ops and would run
  // past the end of a shorter list.
  ASSERT_GE(ops.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(ops.begin(), ops.begin() + head.size()), head);
  // 5 frame calls, 2 letters, 11 + 11 ticks of 3 calls, then the three pen
  // selections of the results that are not drawn are absent; pen and font restored.
  EXPECT_EQ(ops.size(), 5u + 5 + 2 + 66 + 2);
  EXPECT_EQ(ops[ops.size() - 2], "SelectPen(rgb(0, 0, 0))");
  // The 0 x 0 font is the one the surface had before the drawing began.
  EXPECT_EQ(ops.back(), "SelectFont(0 x 0, weight 400)");
  // Counted from the end: two restoring calls, and before them the three calls of the last
  // horizontal tick. The tick for 1000 lands on 1014, not on the frame edge 1015, because 1000 *
  // 0.7f is just under 700 and is truncated to 699.
  const std::vector<std::string> lastTick{"MoveTo(1014, 220)", "LineTo(1014, 211)",
                                          "TextOut(990, 197, \"1000 \")"};
  EXPECT_EQ(std::vector<std::string>(ops.end() - 5, ops.end() - 2), lastTick);
}

TEST(FlowNetDrawing, UsesTheGivenTextColours) {
  ProblemState state;
  RecordingSurface surface;
  drawFlowNet(state, surface, PictureColors{Color{10, 20, 30}, Color{40, 50, 60}});
  // Call 0 sets the logical window, so the text colour is call 1 and the background call 2.
  EXPECT_EQ(toString(surface.ops()[1]), "SetTextColor(rgb(10, 20, 30))");
  EXPECT_EQ(toString(surface.ops()[2]), "SetBkColor(rgb(40, 50, 60))");
}

TEST(FlowNetDrawing, EquipotentialsInBlueStreamlinesInRed) {
  const ProblemState state = calculated(3);
  RecordingSurface surface;
  drawFlowNet(state, surface);
  const auto blue = linesWithPen(surface, kHeadPen);
  const auto red = linesWithPen(surface, kStreamPen);
  // The lower limits make sure that whole families of contours were traced, so that the range
  // checks below have points to work on.
  EXPECT_GT(blue.size(), 1000u);
  EXPECT_GT(red.size(), 500u);
  // Every contour point lies inside the frame.
  for (const auto* lines : {&blue, &red})
    for (const DrawOp& op : *lines) {
      // These are the edges of the frame that a square domain gets. They are inclusive, since a
      // contour may end on the frame itself.
      EXPECT_GE(op.x, 315);
      EXPECT_LE(op.x, 1015);
      EXPECT_GE(op.y, 220);
      EXPECT_LE(op.y, 920);
    }
}

TEST(FlowNetDrawing, HidingLabelsKeepsTheContours) {
  ProblemState state = calculated(1);
  RecordingSurface shown;
  drawFlowNet(state, shown);
  // This flag governs the frame and the tick marks as well as the texts: with it off nothing is
  // drawn with kFramePen, while the contours must come out call for call the same.
  state.display.showLabels.set(false);
  RecordingSurface hidden;
  drawFlowNet(state, hidden);
  EXPECT_EQ(countKind(hidden, DrawOpKind::textOut), 0u);
  // Two axis letters and eleven tick labels on each of the two axes: 2 + 22 = 24.
  EXPECT_EQ(countKind(shown, DrawOpKind::textOut), 24u);
  EXPECT_EQ(linesWithPen(hidden, kHeadPen), linesWithPen(shown, kHeadPen));
  EXPECT_EQ(linesWithPen(hidden, kStreamPen), linesWithPen(shown, kStreamPen));
  EXPECT_TRUE(linesWithPen(hidden, kFramePen).empty());
}

TEST(FlowNetDrawing, ResultFlagsAndChoicesSelectTheItems) {
  const ProblemState base = calculated(0);
  struct Case {
    // ready0 and ready2 go into headReady and psiReady, show1 and show2 into the two display
    // choices. The two bools say whether lines of that kind must appear.
    int ready0, ready2, show1, show2;
    bool head, psi;
  };
  // Contours are expected where the ready flag and the show flag are both 1. The last row stores 2
  // in both show flags: the value is not zero, yet it does not count as on, so neither kind is
  // drawn.
  const Case cases[] = {{1, 1, 1, 1, true, true},  {1, 1, 0, 1, false, true}, {1, 1, 1, 0, true, false},
                        {0, 1, 1, 1, false, true}, {1, 0, 1, 1, true, false}, {0, 0, 1, 1, false, false},
                        {1, 1, 2, 2, false, false}};
  for (const Case& c : cases) {
    ProblemState state = base;
    // fromStored takes the raw integer, so the 2 of the last case reaches the drawing; a bool
    // could not carry it.
    state.display.headReady = StoredFlag::fromStored(c.ready0);
    state.display.psiReady = StoredFlag::fromStored(c.ready2);
    state.display.showHeadLines = StoredFlag::fromStored(c.show1);
    state.display.showStreamLines = StoredFlag::fromStored(c.show2);
    RecordingSurface surface;
    drawFlowNet(state, surface);
    EXPECT_EQ(!linesWithPen(surface, kHeadPen).empty(), c.head) << c.ready0 << c.ready2 << c.show1 << c.show2;
    EXPECT_EQ(!linesWithPen(surface, kStreamPen).empty(), c.psi)
        << c.ready0 << c.ready2 << c.show1 << c.show2;
  }
}

TEST(FlowNetDrawing, LayeredProblemDrawsTheLayerBoundariesWithTheStreamlines) {
  ProblemState state = calculated(2);
  RecordingSurface surface;
  drawFlowNet(state, surface);
  // plotFrame gives no value for a domain without area, so the dereference relies on the
  // calculated layered problem having one.
  const LogicalRect frame = *plotFrame(state);
  const float zs = zScale(frame, static_cast<double>(state.result.plotZMax) - state.result.plotZMin);
  // Each layer has m rows and the top one also takes the remainder. With 51 rows m is 17, and the
  // layers end at rows 16, 33 and 50.
  const int32_t m = state.result.resultNz / 3;
  std::vector<int32_t> expectedHeights;
  for (int32_t topRow : {m - 1, 2 * m - 1, state.result.resultNz - 1})
    expectedHeights.push_back(truncateToLogical(static_cast<double>(zs) * state.result.zCoords[topRow]) +
                              frame.bottom);
  // The black lines drawn after the red pen was first selected.
  std::vector<int32_t> heights;
  // The frame and the ticks are drawn earlier with the same black pen, so black lines count as
  // layer boundaries only after the red pen has been seen. Once set, the flag stays set, because
  // |= cannot clear it.
  bool inStreamlines = false;
  Pen current;
  const auto& ops = surface.ops();
  // Stops one call before the end because the body reads ops[i + 1].
  for (size_t i = 0; i + 1 < ops.size(); ++i) {
    if (ops[i].kind == DrawOpKind::selectPen) current = ops[i].pen, inStreamlines |= current == kStreamPen;
    if (inStreamlines && current == kFramePen && ops[i].kind == DrawOpKind::moveTo) {
      EXPECT_EQ(ops[i].x, frame.left);
      // A boundary is one horizontal segment across the full frame. Whole DrawOp values are
      // compared, so the fields a LineTo does not use have to be empty too.
      EXPECT_EQ(ops[i + 1], (DrawOp{DrawOpKind::lineTo, frame.right, ops[i].y, {}, {}, {}, {}, {}, false}));
      heights.push_back(ops[i].y);
    }
  }
  EXPECT_EQ(heights, expectedHeights);
  EXPECT_EQ(heights.back(), frame.top);  // the top of the domain

  // The boundaries belong to the streamline part of the picture, so hiding the streamlines must
  // take them away as well.
  state.display.showStreamLines.set(false);
  RecordingSurface withoutStreamlines;
  drawFlowNet(state, withoutStreamlines);
  // Only the frame and the ticks remain black.
  EXPECT_EQ(linesWithPen(withoutStreamlines, kFramePen).size(), 5u + 44);
}

// Collects what the observer is told.
struct SeenLine {
  std::string field;
  float level;
  // 0 for a contour traced over the undivided grid; the bands of a divided grid count from 1.
  int band;
  // In domain coordinates, not logical units, which is why the wells test can compare them with
  // plotXMin and plotXMax.
  std::vector<std::pair<float, float>> points;
};
class Collector : public PolylineSink {
 public:
  std::vector<SeenLine> lines;
  void polyline(const char* field, float level, int band,
                const std::vector<std::pair<float, float>>& points) override {
    // The name and the points are copied, so a collected line stays valid after the drawing has
    // returned.
    lines.push_back({field, level, band, points});
  }
};

TEST(FlowNetDrawing, WellsStreamlinesAreTracedInTheBandsOfTheCuts) {
  const ProblemState state = calculated(3);
  // The checks below rest on this division: of the 52 rows, row 25 is the last below the cut and
  // row 26 the first above it, with the cut at 500 between them.
  ASSERT_EQ(state.result.resultNz, 52);
  ASSERT_EQ(state.result.psiBandEnd[0], 25);
  Collector collector;
  RecordingSurface surface;
  drawFlowNet(state, surface, PictureColors{}, &collector);
  std::set<std::pair<std::string, int>> seen;
  const float cut = 500.0f;
  for (const SeenLine& line : collector.lines) {
    seen.insert({line.field, line.band});
    for (const auto& [x, y] : line.points) {
      EXPECT_GE(x, state.result.plotXMin);
      EXPECT_LE(x, state.result.plotXMax);
      // No streamline crosses the cut: band 1 stays below it, band 2 above.
      if (line.field == "psi" && line.band == 1) {
        EXPECT_LT(y, cut);
      }
      if (line.field == "psi" && line.band == 2) {
        EXPECT_GT(y, cut);
      }
    }
  }
  // The set reduces the many lines to the pairs that occur. The cut divides the streamlines alone;
  // head lines run over the whole grid and stay in band 0.
  EXPECT_EQ(seen, (std::set<std::pair<std::string, int>>{{"head", 0}, {"psi", 1}, {"psi", 2}}));
  // The observer sees each drawn line: one MoveTo per line.
  EXPECT_EQ(collector.lines.size(), countKind(surface, DrawOpKind::moveTo) - 1 - 22);
}

TEST(FlowNetDrawing, SectionStreamlinesUseEvenlySpacedCoordinates) {
  const ProblemState state = calculated(0);
  Collector collector;
  RecordingSurface surface;
  drawFlowNet(state, surface, PictureColors{}, &collector);
  size_t psiLines = 0;
  for (const SeenLine& line : collector.lines)
    if (line.field == "psi") {
      ++psiLines;
      // For problem type 0 the psi grid is not divided, which is reported as band 0, not as band
      // 1.
      EXPECT_EQ(line.band, 0);
    }
  // Without this check the loop would also pass if no psi line had been seen.
  EXPECT_GT(psiLines, 0u);
}

TEST(FlowNetDrawing, NeverChangesTheState) {
  for (int type : {0, 1, 2, 3}) {
    const ProblemState state = calculated(type);
    // The drawing gets a copy, and the whole state is then compared with the untouched one.
    ProblemState copy = state;
    RecordingSurface surface;
    drawFlowNet(copy, surface);
    EXPECT_TRUE(copy == state) << type;
  }
}

TEST(FlowNetDrawing, DomainWithoutAreaDrawsNoFrameAndNoContours) {
  ProblemState state = calculated(3);
  // The unary plus turns each lambda into a plain function pointer. Without it the four would have
  // different types and the type of the braced list could not be deduced.
  for (auto change : {+[](ProblemState& s) { s.result.plotXMax = s.result.plotXMin; },
                      +[](ProblemState& s) { s.result.plotZMax = s.result.plotZMin; },
                      +[](ProblemState& s) { s.display.yDisplayScale = 0.0f; },
                      +[](ProblemState& s) { s.display.yDisplayScale = -2.0f; }}) {
    ProblemState bad = state;
    change(bad);
    RecordingSurface surface;
    drawFlowNet(bad, surface);
    // The drawing stops after the window and the colours, before it selects a pen or font, so
    // there is nothing to restore either.
    EXPECT_EQ(textOf(surface),
              (std::vector<std::string>{"SetLogicalWindow(1200, 1000)", "SetTextColor(rgb(0, 0, 0))",
                                        "SetBkColor(rgb(255, 255, 255))"}));
  }
}

TEST(FlowNetDrawing, DomainTooSmallForAFloatScaleDrawsNothingOutsideTheWindow) {
  // A square of 1e-38 in a frame 700 units wide would need a scale of about 7e40, while the
  // largest float is about 3.4e38. No transform can then be given.
  for (const auto& [length, depth] :
       {std::pair{1e-38f, 1e-38f}, std::pair{1.17549435e-38f, 3.5592981e-43f}}) {
    ProblemState state;
    state.problem.problemType = 0;
    state.problem.nx = 5;
    state.problem.nz = 5;
    state.problem.domainLength = length;
    state.problem.domainDepth = depth;
    // calculate returns an error value when it refuses the input and nullopt on success, so a true
    // condition means refusal.
    if (calculate(state)) continue;  // refused: nothing to draw
    EXPECT_FALSE(plotTransform(state).has_value());
    RecordingSurface surface;
    drawFlowNet(state, surface);
    EXPECT_EQ(countKind(surface, DrawOpKind::lineTo), 0u);
    EXPECT_EQ(countKind(surface, DrawOpKind::textOut), 0u);
  }
  // Small but representable domains still draw inside the frame.
  ProblemState state;
  state.problem.problemType = 0;
  // Ten times as long as deep, so the frame takes the full width from 180 to 1150. The scale is
  // 970 / 2e-30, about 4.9e32, which a float can still hold.
  state.problem.domainLength = 2e-30f;
  state.problem.domainDepth = 2e-31f;
  ASSERT_EQ(calculate(state), std::nullopt);
  ASSERT_TRUE(plotTransform(state).has_value());
  RecordingSurface surface;
  drawFlowNet(state, surface);
  for (const DrawOp& op : surface.lineOps()) {
    // The limits leave room for the tick marks: 171 is 9 units left of the frame edge 180, and 211
    // is 9 units below 220, the lowest edge a frame gets.
    EXPECT_GE(op.x, 171);
    EXPECT_LE(op.x, 1150);
    EXPECT_GE(op.y, 211);
    EXPECT_LE(op.y, 920);
  }
}

TEST(FlowNetDrawing, ResultsThatDoNotFitTheirSizesAreNotTraced) {
  const ProblemState good = calculated(1);
  // std::function gives the different lambdas one common type for the array. Each entry makes one
  // size disagree with the rest of an otherwise good result.
  const std::function<void(ProblemState&)> breaks[] = {
      [](ProblemState& s) { s.result.resultNx = 1; },
      [](ProblemState& s) { s.result.resultNz = 1; },
      [](ProblemState& s) { s.result.resultNz = s.result.resultNz + 5; },  // grids too short
      [](ProblemState& s) { s.result.xCoords.resize(10); },                // coordinates too short
      [](ProblemState& s) { s.result.psiGrid.resize(s.result.psiGrid.size() / 2); },
      [](ProblemState& s) { s.result.resultNx = -4; },
  };
  for (const auto& breakIt : breaks) {
    ProblemState state = good;
    breakIt(state);
    RecordingSurface surface;
    drawFlowNet(state, surface);
    // One misfit stops both kinds of contour: halving psiGrid alone also takes the head lines
    // away.
    EXPECT_TRUE(linesWithPen(surface, kHeadPen).empty());
    EXPECT_TRUE(linesWithPen(surface, kStreamPen).empty());
    EXPECT_EQ(countKind(surface, DrawOpKind::textOut), 24u);  // the axes are still drawn
  }
}

TEST(FlowNetDrawing, LevelCountsBeyondTheirListsReadOnlyTheLists) {
  ProblemState state = calculated(0);
  RecordingSurface expected;
  drawFlowNet(state, expected);
  // A count larger than its list is cut to the length of the list, and a negative count means no
  // levels at all.
  state.levels.headLevelCount = 1'000'000;
  state.levels.psiLevelCount = -1;
  RecordingSurface actual;
  drawFlowNet(state, actual);
  EXPECT_TRUE(linesWithPen(actual, kStreamPen).empty());
  // The head list holds one spare level beyond the count; it may add lines, never remove them.
  EXPECT_GE(linesWithPen(actual, kHeadPen).size(), linesWithPen(expected, kHeadPen).size());
}

TEST(FlowNetDrawing, WellsBandsFromAFileAreNotTrusted) {
  ProblemState state = calculated(3);
  state.result.psiBandCount = 4;
  // 1000 lies beyond the 52 rows and -7 below them, so both are passed over. The entry 3 closes
  // rows 0 to 3, and 52 closes rows 4 to 51.
  state.result.psiBandEnd = {1000, -7, 3, 52};
  RecordingSurface surface;
  Collector collector;
  drawFlowNet(state, surface, PictureColors{}, &collector);
  // Bands: rows 0..3, then 4..51.
  std::set<int> bands;
  for (const SeenLine& line : collector.lines)
    if (line.field == "psi") bands.insert(line.band);
  // Bands are numbered as they are kept, not by their place in the list: the third and fourth
  // entries give bands 1 and 2.
  EXPECT_EQ(bands, (std::set<int>{1, 2}));
}

TEST(FlowNetDrawing, ArbitraryStatesFromFilesNeverReadOutsideTheirLists) {
  // Sizes, counts and band lists that no calculation leaves but a file may hold.
  const ProblemState base = calculated(3);
  // The fixed seed repeats the same cases on each run of a build, so a failing round can be
  // reproduced.
  std::mt19937 random(7);
  auto pick = [&](std::initializer_list<int32_t> values) {
    return *(values.begin() + std::uniform_int_distribution<size_t>(0, values.size() - 1)(random));
  };
  for (int round = 0; round < 300; ++round) {
    ProblemState state = base;
    state.problem.problemType = pick({-1, 0, 1, 2, 3, 5});
    state.result.resultNx = pick({-1, 0, 1, 2, 3, 51, 52, 1000});
    state.result.resultNz = pick({-1, 0, 1, 2, 3, 51, 52, 1000});
    state.result.xCoords.resize(static_cast<size_t>(pick({0, 1, 2, 51})));
    state.result.zCoords.resize(static_cast<size_t>(pick({0, 1, 2, 52})));
    state.result.headGrid.resize(static_cast<size_t>(pick({0, 4, 51 * 52, 52 * 52})));
    state.result.psiGrid.resize(static_cast<size_t>(pick({0, 4, 51 * 52, 52 * 52})));
    state.result.psiBandCount = pick({-2, 0, 1, 2, 5});
    state.result.psiBandEnd.assign(static_cast<size_t>(pick({0, 1, 2, 5})), 0);
    // The values crowd around the limits of a grid of 52 rows: 51 is its last row, 52 its row
    // count and 53 one too many.
    for (int32_t& end : state.result.psiBandEnd) end = pick({-100, 0, 1, 2, 25, 51, 52, 53, 1 << 30});
    state.levels.headLevelCount = pick({-5, 0, 3, 81, 100000});
    state.levels.psiLevelCount = pick({-5, 0, 3, 22, 100000});
    state.display = DisplaySettings{};
    // Both ready flags have to be on, because a result that is not ready is not traced and its
    // lists would go unread.
    state.display.headReady.set(true);
    state.display.psiReady.set(true);
    // The same state goes through both tracers, so each has to cope with the misfitting sizes by
    // itself.
    for (TracerKind kind : {TracerKind::reference, TracerKind::fast}) {
      RecordingSurface surface;
      DrawOptions options;
      options.tracer = kind;
      drawFlowNet(state, surface, options);
      for (const DrawOp& op : linesWithPen(surface, kStreamPen)) {
        // The plot extents still come from the base state, so the square frame from 315 to 1015
        // applies however the lists were cut.
        ASSERT_GE(op.x, 315);
        ASSERT_LE(op.x, 1015);
      }
    }
  }
}

TEST(RecordedPicture, ReplayDrawsWhatTheDrawingDrew) {
  // The wells with every annotation on bring texts in several colours and ellipses.
  for (const ProblemState& state :
       {calculated(2), calculated(3, [](ProblemState& s) { s.display.annotations.showAll(); })}) {
    RecordingSurface direct;
    drawFlowNet(state, direct);
    const RecordedPicture picture =
        RecordedPicture::record([&](DrawingSurface& s) { drawFlowNet(state, s); });
    RecordingSurface replayed;
    picture.replay(replayed);
    EXPECT_TRUE(replayed.ops() == direct.ops());
    // Allows 16 bytes a call on average plus a fixed 4096: a picture of 1000 calls has to stay
    // below 20096 bytes.
    EXPECT_LT(picture.memoryBytes(), direct.ops().size() * 16 + 4096);
  }
}

TEST(RecordedPicture, ReplayGivesTheTargetItsOwnPenAndFontBack) {
  const ProblemState state = calculated(3);
  const RecordedPicture picture = RecordedPicture::record([&](DrawingSurface& s) { drawFlowNet(state, s); });
  RecordingSurface target;
  const Pen own{Color{1, 2, 3}};
  const FontRequest ownFont{7, 5, 700};
  target.SelectPen(own);
  target.SelectFont(ownFont);
  picture.replay(target);
  // SelectPen returns the pen it replaces, so selecting another one reads out what the replay left
  // behind. SelectFont is used the same way.
  EXPECT_EQ(target.SelectPen(kHeadPen), own);
  EXPECT_EQ(target.SelectFont(FontRequest{}), ownFont);
}

TEST(RecordedPicture, EmptyRecordingReplaysNothing) {
  const RecordedPicture picture = RecordedPicture::record([](DrawingSurface&) {});
  RecordingSurface target;
  picture.replay(target);
  EXPECT_TRUE(picture.empty());
  // Not even calls that restore a pen or font may reach the target.
  EXPECT_TRUE(target.ops().empty());
}

// A null surface takes the whole picture, markers included, and draws nothing; the
// observer still sees every line, as when the picture is drawn.
TEST(NullSurface, TakesThePictureWhileTheObserverSeesEveryLine) {
  struct Counter : ContourSink {
    int pieces = 0;
    void piece(const ContourPiece&) override { ++pieces; }
  };
  const ProblemState state = calculated(3, [](ProblemState& s) { s.display.annotations.showAll(); });
  Counter onNull, onRecording;
  NullSurface none;
  drawFlowNet(state, none, {}, &onNull);
  RecordingSurface recording;
  drawFlowNet(state, recording, {}, &onRecording);
  EXPECT_GT(onNull.pieces, 0);
  EXPECT_EQ(onNull.pieces, onRecording.pieces);
  // The two ellipses show that the markers were part of this picture, and the null surface was
  // given the same state.
  EXPECT_EQ(countKind(recording, DrawOpKind::ellipse), 2u);
  EXPECT_EQ(none.SelectPen(kHeadPen), Pen{});  // the drawing left the pen as it found it
}

}  // namespace
}  // namespace quorlan
