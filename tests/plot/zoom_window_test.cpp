// The zoom's window arithmetic and the mapping between the picture and the world.
#include "plot/zoom_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plot/device_mapping.h"
#include "plot/flow_net_drawing.h"
#include "support/calculated_start_problem.h"

namespace quorlan {
namespace {

// The edges are given as xMin, xMax, zMin, zMax, so the domain is 200 across and 20 up, and every
// window in proportion to it is ten times as wide as it is high.
constexpr WorldRect kSection{0.0, 200.0, 0.0, 20.0};

void expectDomainProportions(const WorldRect& domain, const WorldRect& window) {
  EXPECT_NEAR(window.width() / window.height(), domain.width() / domain.height(), 1e-9 * domain.width());
}

// The lower edges must hold exactly, while the upper ones get 1e-9 of slack for rounding.
void expectInside(const WorldRect& domain, const WorldRect& window) {
  EXPECT_GE(window.xMin, domain.xMin);
  EXPECT_LE(window.xMax, domain.xMax + 1e-9);
  EXPECT_GE(window.zMin, domain.zMin);
  EXPECT_LE(window.zMax, domain.zMax + 1e-9);
}

TEST(ZoomWindow, ZoomingKeepsTheAnchorInPlaceAndTheDomainsProportions) {
  // A factor of 4 cuts the width from 200 to 50. Keeping x = 50 a quarter of the way across puts
  // the window at 37.5 to 87.5, and z = 5 puts it at 3.75 to 8.75.
  const WorldRect in = zoomedWindow(kSection, kSection, 4.0, 50.0, 5.0);
  EXPECT_DOUBLE_EQ(in.width(), 50.0);
  expectDomainProportions(kSection, in);
  // The anchor was a quarter of the way across and stays there.
  EXPECT_DOUBLE_EQ((50.0 - in.xMin) / in.width(), 0.25);
  EXPECT_DOUBLE_EQ((5.0 - in.zMin) / in.height(), 0.25);

  // Near an edge the window is moved back inside rather than past it.
  const WorldRect corner = zoomedWindow(kSection, in, 1.5, in.xMin, in.zMin);
  expectInside(kSection, corner);
  expectDomainProportions(kSection, corner);
  // A factor below 1 widens: 50 / 0.5 = 100. The anchor lies outside the window, and keeping its
  // relative place would put the left edge at 190 - 3.05 * 100 = -115, so the result has to be
  // moved back inside.
  const WorldRect out = zoomedWindow(kSection, in, 0.5, 190.0, 19.0);
  expectInside(kSection, out);
  EXPECT_DOUBLE_EQ(out.width(), 100.0);
}

TEST(ZoomWindow, ZoomStopsAtTheSmallestWindowAndZoomingOutEndsAtTheDomainItself) {
  WorldRect window = kSection;
  for (int step = 0; step < 200; ++step) window = zoomedWindow(kSection, window, 2.0, 123.456, 7.89);
  EXPECT_NEAR(window.width(), kSection.width() * kSmallestWindowFraction, 1e-12);
  EXPECT_NEAR(window.height(), kSection.height() * kSmallestWindowFraction, 1e-12);
  // At the limit a further zoom must return the identical window, so repeated steps cannot make it
  // creep.
  EXPECT_EQ(zoomedWindow(kSection, window, 2.0, 123.456, 7.89), window);

  // Twenty doublings are more than the way back needs, so the last steps also check that the whole
  // domain stays put.
  for (int step = 0; step < 20; ++step) window = zoomedWindow(kSection, window, 0.5, 10.0, 1.0);
  EXPECT_TRUE(showsWholeDomain(kSection, window));
  EXPECT_EQ(window, kSection);  // bit for bit, so the picture is the unzoomed one
}

TEST(ZoomWindow, PanningStopsAtTheEdgesAndTheWholeDomainCannotMove) {
  const WorldRect window{50.0, 100.0, 5.0, 10.0};
  EXPECT_EQ(pannedWindow(kSection, window, 10.0, -2.0), (WorldRect{60.0, 110.0, 3.0, 8.0}));
  // Each axis stops at its own edge and the window keeps its size, 50 by 5, instead of being cut
  // off.
  EXPECT_EQ(pannedWindow(kSection, window, 1000.0, 1000.0), (WorldRect{150.0, 200.0, 15.0, 20.0}));
  EXPECT_EQ(pannedWindow(kSection, window, -1000.0, -1000.0), (WorldRect{0.0, 50.0, 0.0, 5.0}));
  EXPECT_EQ(pannedWindow(kSection, kSection, 10.0, 1.0), kSection);
  // A shift that is not a number leaves the window alone on both axes, although the z shift here
  // is valid.
  EXPECT_EQ(pannedWindow(kSection, window, std::nan(""), 1.0), window);
}

// An empty `shown` means that windowShowing must refuse the request.
struct RectangleCase {
  const char* what;
  WorldRect requested;
  std::optional<WorldRect> shown;
};

TEST(ZoomWindow, ARectangleIsClippedWidenedToTheDomainsProportionsAndMovedInside) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  // Clipping has to come before the proportions: 150 to 250 by 15 to 25 is already ten to one, and
  // moving it inside unclipped would show 100 to 200. The smallest window is 0.02 by 0.002 here,
  // laid about the request's centre (10.0005, 1.00005).
  const RectangleCase cases[] = {
      {"already in proportion", {20, 60, 2, 6}, WorldRect{20, 60, 2, 6}},
      {"too tall: widened about its centre", {40, 60, 0, 10}, WorldRect{0, 100, 0, 10}},
      {"too wide: made taller", {20, 120, 4, 6}, WorldRect{20, 120, 0, 10}},
      {"clipped to the domain first", {150, 250, 15, 25}, WorldRect{150, 200, 15, 20}},
      {"larger than the domain", {-10, 300, -5, 50}, kSection},
      {"below the smallest window", {10, 10.001, 1, 1.0001}, WorldRect{9.9905, 10.0105, 0.99905, 1.00105}},
      {"inverted", {60, 20, 2, 6}, std::nullopt},
      {"empty", {20, 20, 2, 6}, std::nullopt},
      {"not finite", {20, inf, 2, 6}, std::nullopt},
      {"outside", {300, 400, 2, 6}, std::nullopt},
      {"touching an edge only", {200, 300, 2, 6}, std::nullopt},
  };
  for (const RectangleCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<WorldRect> shown = windowShowing(kSection, c.requested);
    // A mismatch ends the test here, so past the next line both optionals hold a window and can be
    // dereferenced.
    ASSERT_EQ(shown.has_value(), c.shown.has_value());
    if (!shown) continue;
    EXPECT_NEAR(shown->xMin, c.shown->xMin, 1e-9);
    EXPECT_NEAR(shown->xMax, c.shown->xMax, 1e-9);
    EXPECT_NEAR(shown->zMin, c.shown->zMin, 1e-9);
    EXPECT_NEAR(shown->zMax, c.shown->zMax, 1e-9);
  }
  EXPECT_FALSE(windowShowing(WorldRect{0, 0, 0, 10}, WorldRect{0, 1, 0, 1}));  // a domain without width
}

TEST(PlotMapping, TheWholeDomainsMappingIsThePicturesAndToWorldInvertsIt) {
  const ProblemState state = testing::calculated(0);
  const WorldRect domain = extentOf(state.result);
  const auto whole = plotTransform(state);
  const auto same = plotTransform(domain, domain, state.display.zDisplayScale);
  ASSERT_TRUE(whole && same);
  // These comparisons are exact: passing the domain as its own window must give the unzoomed
  // picture's mapping.
  EXPECT_EQ(whole->plotFrame, same->plotFrame);
  EXPECT_EQ(whole->xScale, same->xScale);
  EXPECT_EQ(whole->zScale, same->zScale);
  EXPECT_EQ(whole->plotXMin, same->plotXMin);
  EXPECT_EQ(whole->plotZMin, same->plotZMin);

  // A zoomed mapping keeps the frame and spreads the window over it.
  const WorldRect window{100.0, 150.0, 2.5, 7.5};
  const auto zoomed = plotTransform(domain, window, state.display.zDisplayScale);
  ASSERT_TRUE(zoomed);
  EXPECT_EQ(zoomed->plotFrame, whole->plotFrame);
  EXPECT_EQ(zoomed->mapX(100.0f), whole->plotFrame.left);
  // The window's lowest z falls on the frame's bottom, its highest on the top.
  EXPECT_EQ(zoomed->mapZ(2.5f), whole->plotFrame.bottom);
  EXPECT_NEAR(zoomed->mapX(150.0f), whole->plotFrame.right, 1);
  EXPECT_NEAR(zoomed->mapZ(7.5f), whole->plotFrame.top, 1);

  for (const PlotTransform& t : {*whole, *zoomed}) {
    for (const WorldPosition p :
         {WorldPosition{100.0, 2.5}, WorldPosition{123.25, 6.0}, WorldPosition{150, 7.5}}) {
      // The forward mapping is redone here in double without truncation, so toWorld can be held to
      // rounding error alone.
      const double lx = (p.x - t.plotXMin) * t.xScale + t.plotFrame.left;
      const double ly = (p.z - t.plotZMin) * t.zScale + t.plotFrame.bottom;
      const WorldPosition back = t.toWorld(lx, ly);
      EXPECT_NEAR(back.x, p.x, 1e-9 * 200);
      EXPECT_NEAR(back.z, p.z, 1e-9 * 20);
      // Within the one unit the truncation of the forward mapping loses.
      const WorldPosition ofMapped =
          t.toWorld(t.mapX(static_cast<float>(p.x)), t.mapZ(static_cast<float>(p.z)));
      EXPECT_LE(p.x - ofMapped.x, 1.0 / t.xScale + 1e-9);
      // Truncation only loses distance: the mapped point comes back at or left of the original,
      // never right of it.
      EXPECT_GE(p.x - ofMapped.x, -1e-9);
    }
  }

  // Device pixels to logical units and back, for any target size.
  const LogicalPosition logical = logicalFromDevice(450.0, 100.0, 900.0, 500.0);
  // Halfway across gives 600. A point 100 of 500 pixels down has four fifths of the height below
  // it, hence 800: device y runs down, logical y up.
  EXPECT_DOUBLE_EQ(logical.x, 600.0);
  EXPECT_DOUBLE_EQ(logical.y, 800.0);
  const LogicalPosition device = deviceFromLogical(logical.x, logical.y, 900.0, 500.0);
  EXPECT_DOUBLE_EQ(device.x, 450.0);
  EXPECT_DOUBLE_EQ(device.y, 100.0);
}

}  // namespace
}  // namespace quorlan
