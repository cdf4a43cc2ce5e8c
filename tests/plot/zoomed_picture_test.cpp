// The picture of a zoomed window: the frame of the whole domain, lines evaluated
// over the window and clipped to the frame, round ticks, layer boundaries where
// the interfaces are.
#include <gtest/gtest.h>

#include <sstream>

#include "plot/flow_net_contours.h"
#include "plot/flow_net_drawing.h"
#include "plot/geojson_contours.h"
#include "plot/recording_surface.h"
#include "solvers/window_evaluation.h"
#include "support/calculated_start_problem.h"
#include "support/registered_kinds.h"

namespace quorlan {
namespace {

using testing::calculated;

// Holds the calculated problem and the evaluation of one window of it side by side, so that a test
// can draw both and compare them.
struct Zoomed {
  ProblemState document;
  EvaluatedWindow window;
};

// The fractions are shares of the whole domain: fromX and toX of its width, fromZ of its height.
// The window's height is the window's width scaled by the domain's own proportions, so it takes
// the same share both ways: 0.3, 0.45 and 0.4 give 30 to 45 % across and 40 to 55 % up.
Zoomed zoomedInto(int type, double fromX, double toX, double fromZ) {
  Zoomed z{calculated(type), {}};
  const WorldRect d = extentOf(z.document.result);
  const double width = (toX - fromX) * d.width();
  const WorldRect visible{d.xMin + fromX * d.width(), d.xMin + toX * d.width(), d.zMin + fromZ * d.height(),
                          d.zMin + fromZ * d.height() + width * d.height() / d.width()};
  z.window = *evaluateWindow(z.document, visible);
  return z;
}

RecordingSurface drawn(const Zoomed& z) {
  RecordingSurface surface;
  DrawOptions options;
  // The options only point at the window held by z, and the pointer is used no longer than this
  // call.
  options.window = &z.window.window;
  drawFlowNet(z.window.state, surface, options);
  return surface;
}

class ZoomedPicture : public ::testing::TestWithParam<int> {};

TEST_P(ZoomedPicture, KeepsTheFrameAndDrawsEveryLineInsideIt) {
  const Zoomed z = zoomedInto(GetParam(), 0.3, 0.45, 0.4);
  const auto frame = plotFrame(z.document);
  ASSERT_TRUE(frame);
  const RecordingSurface surface = drawn(z);
  const std::vector<DrawOp> lines = surface.lineOps();
  // Without a lower limit on the count, an empty picture would pass the loop below.
  ASSERT_GT(lines.size(), 100u);
  for (const DrawOp& op : lines) {
    // The slack of 10 is given on the left and at the bottom only; at the right and the top a line
    // one unit outside the frame fails.
    ASSERT_GE(op.x, frame->left - 10) << toString(op);  // ticks reach 9 units out
    ASSERT_LE(op.x, frame->right) << toString(op);
    ASSERT_GE(op.y, frame->bottom - 10) << toString(op);
    ASSERT_LE(op.y, frame->top) << toString(op);
  }
  // The frame is the whole picture's: its outline comes first, as there.
  RecordingSurface whole;
  drawFlowNet(z.document, whole);
  const std::vector<DrawOp> wholeLines = whole.lineOps();
  EXPECT_EQ(std::vector<DrawOp>(lines.begin(), lines.begin() + 5),
            std::vector<DrawOp>(wholeLines.begin(), wholeLines.begin() + 5));
  // Guards against a drawing that ignores the window and would still pass every check above.
  EXPECT_NE(lines, wholeLines);
}

INSTANTIATE_TEST_SUITE_P(StartProblems, ZoomedPicture,
                         ::testing::ValuesIn(quorlan::testing::registeredProblemTypes()));

TEST(ZoomedPicture, TheLayeredProblemDrawsTheInterfacesInsideTheWindowAndTracesEachLayer) {
  // A window about the lower interface only.
  ProblemState document = calculated(2);
  // The thicknesses are stacked from the last entry upwards: the lower interface lies at entry 2,
  // the upper one higher by entry 1.
  const double lower = document.problem.layerThickness[2];
  const double upper = lower + document.problem.layerThickness[1];
  const double height = 4.0, width = height * document.result.plotXMax / document.result.plotZMax;
  const auto window = evaluateWindow(document, WorldRect{50.0, 50.0 + width, lower - 2.0, lower + 2.0});
  ASSERT_TRUE(window);
  // The upper interface must stay outside the window, or a third layer would be traced and a
  // second boundary drawn.
  ASSERT_LT(lower + 2.0, upper);

  // Keeps the row bands announced for psi and drops those of other fields; the pieces themselves
  // do not matter here.
  struct Bands : ContourSink {
    std::vector<std::pair<int, RowBand>> seen;
    void beginBand(const char* field, int band, RowBand rows) override {
      if (std::string_view(field) == "psi") seen.emplace_back(band, rows);
    }
    void piece(const ContourPiece&) override {}
  } sink;
  traceFlowNetContours(window->state, sink, {}, &window->window);
  ASSERT_EQ(sink.seen.size(), 2u);  // the bottom layer, then the middle one
  EXPECT_EQ(sink.seen[0].first, 1);
  EXPECT_EQ(sink.seen[1].first, 2);
  EXPECT_EQ(sink.seen[0].second.first, 0);
  // Together the two bands account for as many rows as the window's grid has.
  EXPECT_EQ(sink.seen[0].second.count + sink.seen[1].second.count, window->state.result.resultNz);

  // One black line across the frame, at the interface.
  RecordingSurface surface;
  DrawOptions options;
  options.window = &window->window;
  drawFlowNet(window->state, surface, options);
  const auto transform = plotTransform(window->state, &window->window);
  ASSERT_TRUE(transform);
  int boundaries = 0;
  Pen pen;
  const std::vector<DrawOp>& ops = surface.ops();
  for (size_t i = 0; i + 1 < ops.size(); ++i) {
    if (ops[i].kind == DrawOpKind::selectPen) pen = ops[i].pen;
    // A boundary is a level stroke with the frame's pen from side to side; the frame's own bottom
    // and top edges look the same and are excluded by their height.
    if (pen == kFramePen && ops[i].kind == DrawOpKind::moveTo && ops[i + 1].kind == DrawOpKind::lineTo &&
        ops[i].x == transform->plotFrame.left && ops[i + 1].x == transform->plotFrame.right &&
        ops[i].y == ops[i + 1].y && ops[i].y != transform->plotFrame.bottom &&
        ops[i].y != transform->plotFrame.top) {
      ++boundaries;
      // The window reaches 2 below and 2 above the interface, so the line falls midway up the
      // frame, give or take a unit of rounding.
      EXPECT_NEAR(ops[i].y, (transform->plotFrame.bottom + transform->plotFrame.top) / 2.0, 1.0);
    }
  }
  EXPECT_EQ(boundaries, 1);
}

TEST(ZoomedPicture, TheContoursFileHoldsTheWindowsLines) {
  const Zoomed z = zoomedInto(3, 0.15, 0.25, 0.45);
  std::ostringstream whole, zoomed;
  writeContoursGeoJson(z.document, whole);
  writeContoursGeoJson(z.window.state, zoomed, &z.window.window);
  EXPECT_NE(zoomed.str(), whole.str());

  const WorldRect visible = extentOf(z.window.state.result);
  // Checks each traced point against the window and counts them, so that a trace without points
  // cannot pass unnoticed.
  struct Inside : ContourSink {
    WorldRect visible;
    size_t points = 0;
    void piece(const ContourPiece& piece) override {
      for (const WorldPoint& p : piece.points) {
        ++points;
        EXPECT_GE(p.x, visible.xMin);
        EXPECT_LE(p.x, visible.xMax);
        EXPECT_GE(p.z, visible.zMin);
        EXPECT_LE(p.z, visible.zMax);
      }
    }
  } inside;
  inside.visible = visible;
  traceFlowNetContours(z.window.state, inside, {}, &z.window.window);
  EXPECT_GT(inside.points, 1000u);
}

}  // namespace
}  // namespace quorlan
