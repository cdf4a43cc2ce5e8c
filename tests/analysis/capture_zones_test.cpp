// Capture zones against the closed form of one well in a uniform flow, their
// shape rules, and the water they hold, traced forward from points of the plan.
#include "analysis/capture_zones.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/polygon_clip.h"
#include "analysis_test_support.h"

namespace quorlan::analysis {
namespace {

using testing::kPi;

// One well of rate -Q at (500, 500) in the start flow: the edge of its steady
// zone is u = w / tan(2 pi w b U / Q), u along the flow and w across it.
constexpr double kQ = 100, kB = 10, kU = 0.02;
constexpr double kFarHalfWidth = kQ / (2 * kB * kU);  // 250

double edgeU(double w) {
  return w / std::tan(2 * kPi * w * kB * kU / kQ);
}
// The half-width at u, upstream of the stagnation point.
double halfWidth(double u) {
  double low = 1e-12, high = kFarHalfWidth - 1e-12;
  for (int i = 0; i < 200; ++i) {
    const double middle = 0.5 * (low + high);
    (edgeU(middle) > u ? low : high) = middle;
  }
  return 0.5 * (low + high);
}

Ring zoneRingOf(const std::vector<ZonePoint>& points) {
  Ring ring;
  for (const ZonePoint& p : points) ring.push_back({p.x, p.z});
  return ring;
}

// Where the ring crosses the vertical line x, as y values.
std::vector<double> crossings(const Ring& ring, double x) {
  std::vector<double> ys;
  for (size_t i = 0; i < ring.size(); ++i) {
    const Vector2& a = ring[i];
    const Vector2& b = ring[(i + 1) % ring.size()];
    if ((a.x < x) != (b.x < x)) ys.push_back(a.z + (x - a.x) / (b.x - a.x) * (b.z - a.z));
  }
  std::sort(ys.begin(), ys.end());
  return ys;
}

class OneWellZones : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    field_ = new WellsField(testing::oneWell());
    const PathlineTracer tracer(*field_);
    ZoneRequest request;
    request.times = {1000.0, 5000.0};
    zones_ = new std::vector<CaptureZone>(captureZones(*field_, tracer, request, 0));
  }
  static void TearDownTestSuite() {
    delete zones_;
    delete field_;
  }
  static WellsField* field_;
  static std::vector<CaptureZone>* zones_;
};
WellsField* OneWellZones::field_ = nullptr;
std::vector<CaptureZone>* OneWellZones::zones_ = nullptr;

TEST_F(OneWellZones, AreTheSteadyZoneThenTheIsochrones) {
  ASSERT_EQ(zones_->size(), 3u);
  EXPECT_FALSE((*zones_)[0].time);
  EXPECT_EQ((*zones_)[1].time, 1000.0f);
  EXPECT_EQ((*zones_)[2].time, 5000.0f);
  for (const CaptureZone& zone : *zones_) {
    EXPECT_EQ(zone.well, 0);
    ASSERT_EQ(zone.polygons.size(), 1u);
    const Ring ring = zoneRingOf(zone.polygons[0]);
    EXPECT_GT(signedArea(ring), 0.0);  // counter-clockwise
    EXPECT_NEAR(zone.area, signedArea(ring), 1e-3 * zone.area);
    for (const Vector2& v : ring) EXPECT_TRUE(field_->domain().contains(v.x, v.z));
  }
  EXPECT_LT((*zones_)[1].area, (*zones_)[2].area);
  EXPECT_LT((*zones_)[2].area, (*zones_)[0].area);
}

TEST_F(OneWellZones, SteadyZoneReachesTheStagnationPointAndHasTheClosedFormWidths) {
  const Ring ring = zoneRingOf((*zones_)[0].polygons[0]);
  const double xs = kQ / (2 * kPi * kB * kU);
  double tip = -INFINITY;
  for (const Vector2& v : ring) tip = std::max(tip, v.x);
  EXPECT_NEAR(tip, 500 + xs, 1e-4 * xs);
  // Q / (4 b U) beside the well; 217.4 m at the plan's upstream edge, 500 m away.
  const std::vector<double> atWell = crossings(ring, 500.0);
  ASSERT_EQ(atWell.size(), 2u);
  EXPECT_NEAR(atWell[1] - 500, kQ / (4 * kB * kU), 5e-3 * 125);
  EXPECT_NEAR(500 - atWell[0], kQ / (4 * kB * kU), 5e-3 * 125);
  EXPECT_NEAR(halfWidth(-500), 217.4, 0.05);
  const std::vector<double> atEdge = crossings(ring, 1e-3);
  ASSERT_EQ(atEdge.size(), 2u);
  EXPECT_NEAR(atEdge[1] - 500, 217.4, 5e-3 * 217.4);
  EXPECT_NEAR(500 - atEdge[0], 217.4, 5e-3 * 217.4);
}

TEST_F(OneWellZones, SteadyZoneEdgeFollowsTheClosedForm) {
  // Every vertex off the plan's edge lies within 0.5 % of the local half-width of
  // the curve (measured from the vertex to the nearest point of the curve; near
  // the stagnation point, where the half-width vanishes, against 1 % of the
  // half-width at the well).
  int checked = 0;
  for (const Vector2& v : zoneRingOf((*zones_)[0].polygons[0])) {
    if (v.x <= 1e-3 || v.x >= 1000 - 1e-3 || v.z <= 1e-3 || v.z >= 1000 - 1e-3) continue;
    const double u = v.x - 500, w = std::fabs(v.z - 500);
    const double local = std::max(halfWidth(std::min(u, edgeU(1e-9))), 0.01 * kQ / (4 * kB * kU));
    double nearest = INFINITY;
    for (double t = std::max(1e-9, w - 3); t <= std::min(kFarHalfWidth - 1e-9, w + 3); t += 1e-3)
      nearest = std::min(nearest, std::hypot(edgeU(t) - u, t - w));
    EXPECT_LT(nearest, 5e-3 * local) << "vertex " << v.x << ", " << v.z;
    ++checked;
  }
  EXPECT_GT(checked, 100);
}

TEST_F(OneWellZones, SteadyZoneHoldsTheAreaBetweenItsEdges) {
  // Within the plan: from the upstream edge to the stagnation point, twice the
  // half-width.
  const double xs = kQ / (2 * kPi * kB * kU);
  const double area = testing::integrate([](double u) { return 2 * halfWidth(u); }, -500, xs, 400);
  EXPECT_NEAR((*zones_)[0].area, area, 5e-3 * area);
}

TEST_F(OneWellZones, IsochronePointsReachTheWellInTheirTime) {
  const PathlineTracer tracer(*field_);
  for (size_t z = 1; z < zones_->size(); ++z) {
    const std::vector<ZonePoint>& ring = (*zones_)[z].polygons[0];
    const double time = *(*zones_)[z].time;
    for (size_t i = 0; i < ring.size(); i += std::max<size_t>(1, ring.size() / 40)) {
      const Pathline line = tracer.trace({ring[i].x, ring[i].z, Direction::forward});
      ASSERT_EQ(line.endReason, EndReason::well);
      EXPECT_NEAR(line.travelTime(), time, 5e-3 * time) << ring[i].x << ", " << ring[i].z;
    }
  }
}

TEST(CaptureZones, OfTwoWellsHoldTheWaterThatEndsInEachAndSplitAtThePlansEdge) {
  // Well 1 downstream of well 0 takes the water passing either side of it: far
  // upstream its zone is two bands beside well 0's, which a plan cut across them
  // shows as two polygons.
  ProblemDefinition p = testing::startProblem(3);
  p.wells = {{0.0f, 0.0f, -100.0f}, {300.0f, 0.0f, -100.0f}};
  p.wellDomainXMin = -1000.0f;
  p.wellDomainXMax = -500.0f;
  p.wellDomainYMin = -600.0f;
  p.wellDomainYMax = 600.0f;
  const WellsField field(p);
  const PathlineTracer tracer(field);
  const std::vector<CaptureZone> zones = captureZones(field, tracer, {}, 0);
  ASSERT_EQ(zones.size(), 2u);
  EXPECT_EQ(zones[0].polygons.size(), 1u);
  ASSERT_EQ(zones[1].polygons.size(), 2u);

  // Water from points of the plan, followed beyond it.
  TraceSettings wide;
  wide.bounds = zoneTrackingBounds(field.domain());
  const PathlineTracer follower(field, wide);
  int checked = 0;
  for (double x = -980; x < -500; x += 40)
    for (double y = -580; y < 600; y += 40) {
      const Pathline line = follower.trace({x, y, Direction::forward});
      for (int w = 0; w < 2; ++w) {
        bool inside = false;
        double nearest = INFINITY;
        for (const std::vector<ZonePoint>& ring : zones[w].polygons) {
          inside = inside || insideRing(zoneRingOf(ring), {x, y});
          for (const ZonePoint& v : ring) nearest = std::min(nearest, std::hypot(v.x - x, v.z - y));
        }
        if (nearest < 5.0) continue;  // too near the edge to tell
        EXPECT_EQ(inside, line.endReason == EndReason::well && line.well == w)
            << x << ", " << y << " zone " << w;
        ++checked;
      }
    }
  EXPECT_GT(checked, 500);
}

TEST(CaptureZones, NoneWithoutAnExtractingWell) {
  ProblemDefinition p = testing::startProblem(3);
  p.wells = {{200.0f, 500.0f, 50.0f}};
  const WellsField field(p);
  ZoneRequest request;
  request.times = {100.0};
  EXPECT_TRUE(captureZones(field, PathlineTracer(field), request, 0).empty());
}

TEST(CaptureZones, AreTheSameBitsOnAnyThreadCount) {
  const WellsField field(testing::startProblem(3));
  const PathlineTracer tracer(field);
  ZoneRequest request;
  request.times = {2000.0};
  EXPECT_EQ(captureZones(field, tracer, request, 1), captureZones(field, tracer, request, 6));
}

}  // namespace
}  // namespace quorlan::analysis
