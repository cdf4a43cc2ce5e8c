/*
 * Checks how QPainterSurface turns drawing calls in logical units into pixels or vector output.
 * Some tests draw single shapes on an image and read its pixels, others render a whole flow net
 * and examine its colours or the continuity of its lines. Logical heights run upwards and device
 * rows downwards, so on a target of 1200 by 1000 a logical y lands on row 1000 - y. The logical
 * window is set before anything is drawn, and painter and surface end in an inner block before the
 * result is read, since lines can be held back until a flush.
 */
#include "plot_qt/qpainter_surface.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QSvgGenerator>
#include <cmath>
#include <set>
#include <vector>

#include "plot/flow_net_drawing.h"
#include "plot/recording_surface.h"
#include "plot_qt/picture_files.h"
#include "plot_qt/picture_rendering.h"
#include "solvers/calculate.h"

namespace quorlan {
namespace {

// One logical point and the device point expected for it on the given target.
struct MappingCase {
  QRect target;
  int32_t x, y;
  QPoint device;
};

TEST(QPainterSurface, MapsTheLogicalWindowOntoTheTarget) {
  // Each product is truncated before it is taken from the height. In the last case 920 * 2001 /
  // 1000 is 1840.92, cut to 1840, which leaves row 161; truncating the difference, 160.08, would
  // give 160.
  const MappingCase cases[] = {
      {QRect(0, 0, 1200, 1000), 0, 1000, QPoint(0, 0)},
      {QRect(0, 0, 1200, 1000), 315, 220, QPoint(315, 780)},
      {QRect(0, 0, 600, 500), 315, 220, QPoint(157, 390)},  // 157.5 and 110 truncated
      {QRect(0, 0, 600, 1000), 1199, 1, QPoint(599, 999)},  // independent scales
      {QRect(10, 20, 1200, 1000), 0, 0, QPoint(10, 1020)},
      {QRect(0, 0, 2001, 2001), 1015, 920, QPoint(1692, 161)},  // 2001 - 1840
  };
  for (const MappingCase& c : cases) {
    // Only the mapping is asked for and nothing is painted, so the image may be much smaller than
    // the target.
    QImage image(16, 16, QImage::Format_RGB32);
    QPainter painter(&image);
    QPainterSurface surface(painter, c.target);
    surface.SetLogicalWindow(1200, 1000);
    EXPECT_EQ(surface.toDevice(c.x, c.y), c.device) << c.x << ", " << c.y;
    // QRect::right() and bottom() name the last column and row inside, while DeviceRect holds the
    // edge just past them: the target at (10, 20) of 1200 by 1000 ends at 1210 and 1020.
    EXPECT_EQ(surface.GetDrawingRect(),
              (DeviceRect{c.target.left(), c.target.top(), c.target.right() + 1, c.target.bottom() + 1}));
  }
}

TEST(QPainterSurface, MappingTruncatesAsAnIntegerDivision) {
  QImage image(16, 16, QImage::Format_RGB32);
  QPainter painter(&image);
  uint32_t seed = 12345;
  // A small generator with a fixed seed, whose unsigned arithmetic wraps by definition, so a
  // failing point comes back on each run.
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (QSize size :
       {QSize(1200, 1000), QSize(2001, 2001), QSize(3508, 2480), QSize(7, 3), QSize(16384, 16384)}) {
    QPainterSurface surface(painter, QRect(QPoint(0, 0), size));
    surface.SetLogicalWindow(1200, 1000);
    for (int i = 0; i < 20000; ++i) {
      // Covers -2,000,000 to 2,000,000, far outside the logical window on both sides.
      const int32_t x = static_cast<int32_t>(next() % 4000001) - 2000000;
      // Every third y may lie anywhere in the 32-bit range; the others stay within about 2.1
      // million of zero.
      const int32_t y = static_cast<int32_t>(next()) / (i % 3 == 0 ? 1 : 1000);
      // The products need 64 bits: 2,000,000 * 16384 is about 3.3e10. Integer division cuts
      // towards zero for negative values too, so x = -1 on a width of 600 gives 0, not -1.
      const QPoint expected(static_cast<int>(int64_t{x} * size.width() / 1200),
                            static_cast<int>(size.height() - int64_t{y} * size.height() / 1000));
      const QPoint device = surface.toDevice(x, y);
      // Beyond the 32-bit range the surface clamps; the plain formula would overflow.
      if (std::abs(int64_t{y} * size.height() / 1000) >= (int64_t{1} << 30)) continue;
      ASSERT_EQ(device, expected) << x << ", " << y;
    }
  }
}

TEST(QPainterSurface, SelectionsReturnThePreviousOnes) {
  QImage image(16, 16, QImage::Format_RGB32);
  QPainter painter(&image);
  QPainterSurface surface(painter, image.rect(), true);
  EXPECT_TRUE(surface.IsPrinting());
  // Before the first selection the surface holds a default pen. Each call hands back what it
  // replaces, which lets a caller restore it afterwards.
  EXPECT_EQ(surface.SelectPen(kHeadPen), Pen{});
  EXPECT_EQ(surface.SelectPen(kStreamPen), kHeadPen);
  const FontRequest font{23, 14, 400};
  surface.SelectFont(font);
  EXPECT_EQ(surface.SelectFont(FontRequest{}), font);
}

// Collects the distinct colours of an image. The rows are read as 32-bit pixels, so the image must
// have such a format; the mask drops the top byte, which carries no colour.
std::set<QRgb> colours(const QImage& image) {
  std::set<QRgb> seen;
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) seen.insert(line[x] & 0xffffff);
  }
  return seen;
}

TEST(QPainterSurface, StartProblemHoldsOnlyTheDrawingsColours) {
  ProblemState state;
  ASSERT_EQ(calculate(state), std::nullopt);
  const QImage image = renderPicture(state, QSize(1200, 1000));
  ASSERT_FALSE(image.isNull());
  // Equality with exactly four colours also rules out blended edge pixels.
  EXPECT_EQ(colours(image), (std::set<QRgb>{0x000000, 0x0000ff, 0xff0000, 0xffffff}));
  // The frame (315, 220) - (1015, 920) at device rows 1000 - y.
  // Contours end on the sides, so count: nearly every pixel of each side is black.
  auto blackShare = [&](QPoint from, QPoint step, int count) {
    int black = 0;
    // Walks count pixels from the start point. Along the bottom that is columns 316 to 1013, which
    // leaves out the corners where another side would add black.
    for (int i = 0; i < count; ++i) black += (image.pixel(from + step * i) & 0xffffff) == 0;
    return static_cast<double>(black) / count;
  };
  EXPECT_GT(blackShare(QPoint(316, 780), QPoint(1, 0), 698), 0.9) << "bottom";
  EXPECT_GT(blackShare(QPoint(316, 80), QPoint(1, 0), 698), 0.9) << "top";
  EXPECT_GT(blackShare(QPoint(315, 81), QPoint(0, 1), 698), 0.8) << "left";
  EXPECT_GT(blackShare(QPoint(1015, 81), QPoint(0, 1), 698), 0.8) << "right";
  // Next to the sides, inside the frame, the contours are blue and red.
  EXPECT_LT(blackShare(QPoint(316, 779), QPoint(1, 0), 698), 0.2);
  // Outside the frame and its labels the picture is blank.
  EXPECT_EQ(image.pixel(1100, 500) & 0xffffff, 0xffffffu);
  EXPECT_EQ(image.pixel(600, 990) & 0xffffff, 0xffffffu);
}

// Black pixels within a rectangle of the image.
int blackIn(const QImage& image, QRect r) {
  int count = 0;
  // The bottom and right of a QRect belong to it, hence the comparisons with <=.
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) count += (image.pixel(x, y) & 0xffffff) == 0;
  return count;
}

TEST(QPainterSurface, TextFillsTheRequestedCellBelowAndRightOfThePoint) {
  QImage image(1200, 1000, QImage::Format_RGB32);
  // Red appears neither in the text nor in its box, so whatever is no longer red was painted by
  // TextOut.
  image.fill(Qt::red);
  {
    QPainter painter(&image);
    QPainterSurface surface(painter, image.rect());
    surface.SetLogicalWindow(1200, 1000);
    surface.SetTextColor(kBlack);
    surface.SetBkColor(kWhite);
    // The font asks for cells 100 high and 50 wide, so two letters should fill a box of 100 by
    // 100.
    surface.SelectFont(FontRequest{100, 50, 400});
    surface.TextOut(100, 900, "XX");  // device (100, 100)
  }
  // The opaque box: about two cells of 50 x 100 pixels from (100, 100).
  int white = 0;
  QRect box;
  for (int y = 0; y < 1000; ++y)
    for (int x = 0; x < 1200; ++x)
      if ((image.pixel(x, y) & 0xffffff) != 0xff0000) {
        box = box.isNull() ? QRect(x, y, 1, 1) : box.united(QRect(x, y, 1, 1));
        white += (image.pixel(x, y) & 0xffffff) == 0xffffff;
      }
  EXPECT_NEAR(box.left(), 100, 1);
  EXPECT_NEAR(box.top(), 100, 1);
  EXPECT_NEAR(box.width(), 100, 4);
  EXPECT_NEAR(box.height(), 100, 4);
  // Both limits lie well below the box's 10,000 or so pixels; they show only that the box has a
  // background and letters in it.
  EXPECT_GT(white, 2000);
  EXPECT_GT(blackIn(image, box), 300);
  // A fourth colour would mean that the letters were smoothed.
  EXPECT_EQ(colours(image), (std::set<QRgb>{0x000000, 0xff0000, 0xffffff}));
}

TEST(QPainterSurface, TextCellStretchesWithTheTarget) {
  // The same request on a target twice as wide: the cell is twice as wide.
  auto boxWidth = [](int width) {
    QImage image(width, 1000, QImage::Format_RGB32);
    image.fill(Qt::red);
    {
      QPainter painter(&image);
      QPainterSurface surface(painter, image.rect());
      surface.SetLogicalWindow(1200, 1000);
      surface.SelectFont(FontRequest{60, 30, 400});
      surface.TextOut(0, 1000, "0000");
    }
    int right = 0;
    // Row 20 runs through the cell, which is 60 rows high and starts at row 0; the last column
    // that is not red marks its right end.
    for (int x = 0; x < width; ++x)
      if ((image.pixel(x, 20) & 0xffffff) != 0xff0000) right = x;
    return right + 1;
  };
  // Four characters of 30 units make 120 pixels at one pixel per unit and 240 at two.
  EXPECT_NEAR(boxWidth(1200), 120, 3);
  EXPECT_NEAR(boxWidth(2400), 240, 5);
}

TEST(QPainterSurface, EllipsesFillWithThePenColourOrStayHollow) {
  QImage image(1200, 1000, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    QPainterSurface surface(painter, image.rect());
    surface.SetLogicalWindow(1200, 1000);
    surface.SelectPen(kStreamPen);
    surface.Ellipse(LogicalRect{100, 100, 300, 300}, true);  // device (100, 700) - (300, 900)
    surface.Ellipse(LogicalRect{500, 100, 700, 300}, false);
  }
  auto at = [&](int x, int y) { return image.pixel(x, y) & 0xffffff; };
  EXPECT_EQ(at(200, 800), 0xff0000u);  // inside the filled one
  EXPECT_EQ(at(600, 800), 0xffffffu);  // inside the hollow one
  // The point is 95 pixels from the centre (200, 800) in both directions, about 134 in all, while
  // the radius is 100.
  EXPECT_EQ(at(105, 705), 0xffffffu);  // the corners of the box are outside the ellipse
  // The hollow one's outline crosses its middle row at both sides.
  int red = 0;
  // Row 800 crosses the outline near columns 500 and 700. Between 2 and 6 red pixels means that
  // both sides are there and neither is more than a few pixels wide.
  for (int x = 495; x <= 705; ++x) red += at(x, 800) == 0xff0000u;
  EXPECT_GE(red, 2);
  EXPECT_LE(red, 6);
  EXPECT_EQ(colours(image), (std::set<QRgb>{0xff0000, 0xffffff}));
}

TEST(QPainterSurface, PolygonsFillWithThePenColourOrStayHollow) {
  QImage image(1200, 1000, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    QPainterSurface surface(painter, image.rect());
    surface.SetLogicalWindow(1200, 1000);
    // A colour other than those of the flow net shows that the fill follows the selected pen; 153
    // is 0x99.
    surface.SelectPen(Pen{Color{0, 153, 153}});
    const std::vector<LogicalPoint> filled{{100, 100}, {400, 100}, {400, 300}, {100, 300}};
    const std::vector<LogicalPoint> hollow{{600, 100}, {900, 100}, {900, 300}, {600, 300}};
    surface.Polygon(filled, true);  // device (100, 700) - (400, 900)
    surface.Polygon(hollow, false);
  }
  auto at = [&](int x, int y) { return image.pixel(x, y) & 0xffffff; };
  EXPECT_EQ(at(250, 800), 0x009999u);
  EXPECT_EQ(at(750, 800), 0xffffffu);
  // This edge joins the last point back to the first, so it is there only if the surface closes
  // the outline itself.
  EXPECT_EQ(at(600, 800), 0x009999u);  // the hollow one's left edge
  // The gap between the two shapes must stay blank, or they would have been joined by a line.
  EXPECT_EQ(at(500, 800), 0xffffffu);
  EXPECT_EQ(colours(image), (std::set<QRgb>{0x009999, 0xffffff}));
}

// Smooth rendering brings the in-between shades of antialiased edges; exact
// rendering keeps the picture to the drawing's colours, annotations included.
TEST(QPainterSurface, SmoothRenderingIsAntialiasedAndExactRenderingIsNot) {
  ProblemState state;
  state.display.annotations.showAll();
  ASSERT_EQ(calculate(state), std::nullopt);
  const std::set<QRgb> exact = colours(renderPicture(state, QSize(600, 500)));
  EXPECT_EQ(exact, (std::set<QRgb>{0x000000, 0x0000ff, 0xff0000, 0xffffff}));
  // The last argument asks for smooth rendering; state and size are the same as in the exact
  // picture.
  const std::set<QRgb> smooth = colours(renderPicture(state, QSize(600, 500), {}, true));
  EXPECT_GT(smooth.size(), 50u);
}

// A section 1000 by 1000 on a fine grid whose head is the distance from its
// centre: the one level 300 is a circle the tracer hands over in many pieces,
// leaving and entering them in every direction.
ProblemState circleOnAFineGrid() {
  // 1001 nodes at a spacing of 1 cover 0 to 1000 with both ends included. The circle of radius 300
  // about (500, 500) stays between 200 and 800, so it closes without touching the frame.
  constexpr int kNodes = 1001;
  ProblemState state;
  state.problem.problemType = 0;
  state.result.plotXMin = 0.0f;
  state.result.plotXMax = 1000.0f;
  state.result.plotZMin = 0.0f;
  state.result.plotZMax = 1000.0f;
  resizeGrids(state, kNodes, kNodes);
  for (int i = 0; i < kNodes; ++i) {
    state.result.xCoords[i] = static_cast<float>(i);
    state.result.zCoords[i] = static_cast<float>(i);
  }
  for (int i = 0; i < kNodes; ++i)
    for (int j = 0; j < kNodes; ++j)
      state.result.headGrid[j + i * kNodes] = static_cast<float>(std::hypot(i - 500.0, j - 500.0));
  state.levels.headLevelCount = 1;
  state.levels.headLevels = {300.0f};
  // No calculation runs for this state, so the head grid has to be declared ready by hand.
  state.display.headReady.set(true);
  // A label could cover part of the circle or add pixels of its own, and the count of runs would
  // no longer speak for the line alone.
  state.display.showLabels.set(false);
  return state;
}

// The 8-connected groups of the image's pixels of one colour.
int connectedRuns(const QImage& image, QRgb colour) {
  const int width = image.width();
  const int height = image.height();
  // One mark per pixel, row after row. The elements are char because the loop below takes a
  // reference to one, which std::vector<bool> does not give.
  std::vector<char> seen(static_cast<size_t>(width) * height, 0);
  auto isLine = [&](int x, int y) { return (image.pixel(x, y) & 0xffffff) == colour; };
  int runs = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (!isLine(x, y) || seen[static_cast<size_t>(y) * width + x]) continue;
      ++runs;
      // Each unmarked line pixel starts a group, which is then filled from an explicit stack, so a
      // long line does not deepen the call stack.
      std::vector<QPoint> open{QPoint(x, y)};
      seen[static_cast<size_t>(y) * width + x] = 1;
      while (!open.empty()) {
        const QPoint p = open.back();
        open.pop_back();
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = p.x() + dx;
            const int ny = p.y() + dy;
            if (nx < 0 || ny < 0 || nx >= width || ny >= height || !isLine(nx, ny)) continue;
            char& mark = seen[static_cast<size_t>(ny) * width + nx];
            if (mark) continue;
            // Marking on entry to the stack, not on removal, keeps a pixel from being pushed again
            // by its other neighbours.
            mark = 1;
            open.push_back(QPoint(nx, ny));
          }
      }
    }
  return runs;
}

TEST(QPainterSurface, LongContourOnAFineGridIsOneRunOfPixels) {
  const ProblemState state = circleOnAFineGrid();
  RecordingSurface recording;
  drawFlowNet(state, recording);
  size_t pieces = 0;
  for (const DrawOp& op : recording.lineOps()) pieces += op.kind == DrawOpKind::moveTo;
  // The premise of the test: with only a few pieces the joins between them would hardly be tried.
  ASSERT_GT(pieces, 20u) << "the circle must reach the picture in many pieces";

  // One pixel per unit, an uneven scale where the ends of pieces are truncated in both directions,
  // and two pixels per unit.
  for (const QSize size : {QSize(1200, 1000), QSize(613, 587), QSize(2400, 2000)}) {
    const QImage image = renderPicture(state, size);
    ASSERT_FALSE(image.isNull());
    // Gaps at two joins are enough to split the ring into two runs.
    EXPECT_EQ(connectedRuns(image, 0x0000ff), 1) << size.width() << " x " << size.height();
  }
}

TEST(QPainterSurface, VectorTargetsReceiveEachPieceAsOnePolyline) {
  // Lines reach SVG, PDF and the printer as the polylines they were drawn as.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  generator.setSize(QSize(1200, 1000));
  generator.setViewBox(QRect(0, 0, 1200, 1000));
  {
    // The block ends the painter, and only then is the SVG in the buffer complete.
    QPainter painter(&generator);
    QPainterSurface surface(painter, QRect(0, 0, 1200, 1000));
    surface.SetLogicalWindow(1200, 1000);
    surface.SelectPen(kHeadPen);
    surface.MoveTo(100, 100);
    // A step of no length is kept as a repeated point, as the doubled "100,900" below shows.
    surface.LineTo(100, 100);
    surface.LineTo(200, 150);
    surface.LineTo(300, 100);
    // Moving to the point already reached still starts a new polyline, so two are expected
    // although they touch.
    surface.MoveTo(300, 100);
    surface.LineTo(400, 400);
  }
  const QByteArray svg = buffer.data();
  EXPECT_EQ(svg.count("<polyline"), 2);
  EXPECT_TRUE(svg.contains("points=\"100,900 100,900 200,850 300,900 \"")) << svg.toStdString();
  EXPECT_TRUE(svg.contains("points=\"300,900 400,600 \"")) << svg.toStdString();
}

}  // namespace
}  // namespace quorlan
