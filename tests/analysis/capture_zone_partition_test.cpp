// Capture zones of wells near the plan's edges and corners, of doublets and of
// many wells, against a rasterised tracing written here: the water of each raster
// point followed by a plain fixed-step integrator until a well takes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/capture_zones.h"
#include "analysis/polygon_clip.h"
#include "analysis_test_support.h"

namespace quorlan::analysis {
namespace {

using testing::kPi;

constexpr double kTimeLimit = kDefaultTimeLimit;  // days, as the steady zone's

// The extracting well whose water this is, or -1: classical fourth-order
// Runge-Kutta along the streamline in steps of arc length, shorter near the
// wells, with the travel time summed from the seepage speed.
int referenceWell(const WellsField& field, double x, double y) {
  const Domain& plan = field.domain();
  const Domain box = zoneTrackingBounds(plan, field.uniformFlux().x != 0.0 || field.uniformFlux().z != 0.0);
  const double captureRadius = 1e-3 * std::min(plan.width(), plan.height());
  const auto direction = [&](double px, double py) {
    const Vector2 q = field.flux(px, py);
    const double speed = std::hypot(q.x, q.z);
    return std::array<double, 3>{q.x / speed, q.z / speed, speed};
  };
  double time = 0.0;
  for (int step = 0; step < 400000; ++step) {
    double nearest = INFINITY;
    int well = -1;
    for (size_t w = 0; w < field.wells().size(); ++w) {
      const PlanWell& p = field.wells()[w];
      const double d = std::hypot(p.x - x, p.y - y);
      if (p.rate < 0.0 && d < nearest) nearest = d, well = static_cast<int>(w);
      if (p.rate > 0.0 && d < captureRadius) return -1;
    }
    if (nearest <= captureRadius) return well;
    if (!box.contains(x, y) || time > kTimeLimit) return -1;
    const double h = std::clamp(0.25 * nearest, 0.02, 8.0);
    const auto k1 = direction(x, y);
    const auto k2 = direction(x + 0.5 * h * k1[0], y + 0.5 * h * k1[1]);
    const auto k3 = direction(x + 0.5 * h * k2[0], y + 0.5 * h * k2[1]);
    const auto k4 = direction(x + h * k3[0], y + h * k3[1]);
    if (!(k1[2] > 1e-12)) return -1;  // standing water
    x += h / 6 * (k1[0] + 2 * k2[0] + 2 * k3[0] + k4[0]);
    y += h / 6 * (k1[1] + 2 * k2[1] + 2 * k3[1] + k4[1]);
    time += h * field.porosity() * (1 / k1[2] + 2 / k2[2] + 2 / k3[2] + 1 / k4[2]) / 6;
  }
  return -1;
}

Ring ringOf(const std::vector<ZonePoint>& points) {
  Ring ring;
  for (const ZonePoint& p : points) ring.push_back({p.x, p.z});
  return ring;
}

bool inZone(const CaptureZone& zone, const Vector2& p) {
  bool inside = false;  // even-odd over every ring, so that the clockwise ones are holes
  for (const std::vector<ZonePoint>& ring : zone.polygons) inside = inside != insideRing(ringOf(ring), p);
  return inside;
}

double distanceToOutline(const CaptureZone& zone, const Vector2& p) {
  double nearest = INFINITY;
  for (const std::vector<ZonePoint>& ring : zone.polygons)
    for (size_t i = 0; i < ring.size(); ++i) {
      const ZonePoint& a = ring[i];
      const ZonePoint& b = ring[(i + 1) % ring.size()];
      const double dx = b.x - a.x, dy = b.z - a.z, length2 = dx * dx + dy * dy;
      const double t =
          length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dy) / length2, 0.0, 1.0) : 0.0;
      nearest = std::min(nearest, std::hypot(a.x + t * dx - p.x, a.z + t * dy - p.z));
    }
  return nearest;
}

// The area of the zone's rings clipped to the plan, the clockwise ones taken off.
double clippedArea(const CaptureZone& zone, const Domain& plan) {
  double area = 0.0;
  for (const std::vector<ZonePoint>& points : zone.polygons) {
    Ring ring = ringOf(points);
    const double sign = signedArea(ring) < 0.0 ? -1.0 : 1.0;
    if (sign < 0.0) std::reverse(ring.begin(), ring.end());
    for (const Ring& piece : clipRingToRectangle(ring, plan)) area += sign * signedArea(piece);
  }
  return area;
}

// The zones hold the area the plan keeps of their rings, and together no more
// than the plan.
void expectPartition(const std::vector<CaptureZone>& zones, const Domain& plan) {
  double total = 0.0;
  for (const CaptureZone& zone : zones) {
    if (zone.time) continue;
    total += zone.area;
    EXPECT_NEAR(zone.area, clippedArea(zone, plan), 1e-5 * plan.width() * plan.height())
        << "zone " << zone.well;
    for (const std::vector<ZonePoint>& ring : zone.polygons)
      for (const ZonePoint& v : ring) ASSERT_TRUE(plan.contains(v.x, v.z)) << v.x << ", " << v.z;
  }
  EXPECT_LE(total, plan.width() * plan.height() * (1 + 1e-6));
}

struct ZoneCase {
  std::string name;
  float velocity = 0.02f;
  float angle = 0.0f;
  float thickness = 10.0f;
  std::vector<Well> wells;
  double leastShare = 0.0;  // of the plan, the steady zones together
  int cells = 64;           // of the zones' raster
  // Strips narrower than the raster's cells, which no zone shows: a zone holds
  // only water its well takes, but some taken water lies in no zone.
  bool thinStrips = false;
};

void PrintTo(const ZoneCase& c, std::ostream* out) {
  *out << c.name;
}

class ZonesAgainstTheTracing : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(ZonesAgainstTheTracing, HoldTheWaterEachWellTakesWithinThePlan) {
  const ZoneCase& c = GetParam();
  ProblemDefinition p = testing::startProblem(3);
  p.uniformVelocity = c.velocity;
  p.flowAngle = c.angle;
  p.aquiferThickness = c.thickness;
  p.wells = c.wells;
  const WellsField field(p);
  const Domain& plan = field.domain();
  ZoneRequest request;
  request.cells = c.cells;
  const std::vector<CaptureZone> zones = captureZones(field, PathlineTracer(field), request, 0);
  expectPartition(zones, plan);

  // Raster points away from every outline lie in the zone of the well their water
  // ends in, and in no other. The areas agree within the points too near to tell.
  constexpr int kRaster = 25;
  const double cell = plan.width() / kRaster;
  std::vector<double> counted(zones.size(), 0.0), unsure(zones.size(), 0.0);
  double total = 0.0;
  int checked = 0;
  for (int i = 0; i < kRaster; ++i)
    for (int j = 0; j < kRaster; ++j) {
      const Vector2 point{plan.xMin + (i + 0.5) * cell, plan.zMin + (j + 0.5) * cell};
      const int well = referenceWell(field, point.x, point.z);
      for (size_t z = 0; z < zones.size(); ++z) {
        const bool taken = well == zones[z].well;
        counted[z] += taken ? 1.0 : 0.0;
        total += taken ? 1.0 : 0.0;
        const double away = distanceToOutline(zones[z], point);
        if (away < 0.75 * cell) unsure[z] += 1.0;
        if (away < 3.0) continue;
        if (c.thinStrips && !inZone(zones[z], point)) continue;
        EXPECT_EQ(inZone(zones[z], point), taken)
            << point.x << ", " << point.z << " zone of well " << zones[z].well;
        ++checked;
      }
    }
  EXPECT_GT(checked, c.thinStrips ? kRaster : kRaster * kRaster / 2);
  const double cellArea = cell * cell;
  for (size_t z = 0; z < zones.size() && !c.thinStrips; ++z)
    EXPECT_NEAR(zones[z].area, counted[z] * cellArea, (unsure[z] + 1) * cellArea)
        << "zone of well " << zones[z].well;
  EXPECT_GE(total * cellArea, c.leastShare * plan.width() * plan.height());
}

std::vector<ZoneCase> zoneCases() {
  std::vector<ZoneCase> cases = {
      {"WellNearTheUpstreamEdge", 0.02f, 0.0f, 10.0f, {{30.0f, 500.0f, -100.0f}}},
      {"WellNearTheDownstreamEdge", 0.02f, 0.0f, 10.0f, {{970.0f, 500.0f, -100.0f}}},
      {"WellNearTheLowerEdge", 0.02f, 0.0f, 10.0f, {{500.0f, 20.0f, -100.0f}}},
      {"WellNearTheUpperEdge", 0.02f, 0.0f, 10.0f, {{500.0f, 985.0f, -100.0f}}},
      {"WellNearTheLowerLeftCorner", 0.02f, 45.0f, 10.0f, {{25.0f, 25.0f, -100.0f}}},
      {"WellNearTheUpperRightCorner", 0.02f, 0.0f, 10.0f, {{975.0f, 975.0f, -100.0f}}},
      {"WellNearTheLowerRightCornerAcrossTheFlow", 0.02f, 90.0f, 10.0f, {{980.0f, 20.0f, -100.0f}}},
      {"WellNearTheUpperLeftCorner", 0.02f, 0.0f, 10.0f, {{15.0f, 990.0f, -100.0f}}},
      {"DoubletWithTheSinkNearTheEdge",
       0.01f,
       0.0f,
       10.0f,
       {{400.0f, 500.0f, 200.0f}, {868.0f, 500.0f, -200.0f}}},
      {"DoubletWithAStrongerSink", 0.01f, 0.0f, 10.0f, {{350.0f, 500.0f, 100.0f}, {650.0f, 500.0f, -250.0f}}},
      {"DoubletAcrossTheFlow", 0.01f, 90.0f, 10.0f, {{350.0f, 500.0f, 100.0f}, {650.0f, 500.0f, -250.0f}}},
      // Every streamline runs from the source to the sink: all the plan's water
      // but the slowest, whose loops reach far beyond the plan.
      {"DoubletWithoutRegionalFlow",
       0.0f,
       0.0f,
       10.0f,
       {{400.0f, 500.0f, 150.0f}, {600.0f, 500.0f, -150.0f}},
       0.97},
  };
  // The wells downstream take thin strips between the zones upstream.
  ZoneCase grid{"SixBySixExtractingWells", 0.02f, 0.0f, 10.0f, {}, 0.0, 64, true};
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j)
      grid.wells.push_back(
          {static_cast<float>((i + 0.5) * 1000.0 / 6), static_cast<float>((j + 0.5) * 1000.0 / 6), -50.0f});
  cases.push_back(grid);
  return cases;
}

INSTANTIATE_TEST_SUITE_P(CaptureZones, ZonesAgainstTheTracing, ::testing::ValuesIn(zoneCases()),
                         [](const ::testing::TestParamInfo<ZoneCase>& info) { return info.param.name; });

// The fates of a grid's nodes name the well the reference tracing ends in, at
// every node whose four neighbours' water ends in the same well (nearer the
// edges the nodes lie within a cell of a dividing streamline); the grid's
// blocks are inferred from their corners only where nothing differs.
TEST(CaptureZones, NodeFatesNameTheWellTheirWaterEndsIn) {
  const std::vector<ZoneCase> all = zoneCases();
  int taken = 0;
  for (const ZoneCase& c : all) {
    if (c.name != "WellNearTheLowerLeftCorner" && c.name != "DoubletWithAStrongerSink" &&
        c.name != "DoubletAcrossTheFlow")
      continue;
    ProblemDefinition p = testing::startProblem(3);
    p.uniformVelocity = c.velocity;
    p.flowAngle = c.angle;
    p.wells = c.wells;
    const WellsField field(p);
    constexpr int kNodes = 21;
    const std::vector<NodeFate> fates = nodeFates(field, PathlineTracer(field), kNodes, kNodes, {}, 0);
    ASSERT_EQ(fates.size(), static_cast<size_t>(kNodes * kNodes));
    const Domain& plan = field.domain();
    std::vector<int> reference(fates.size());
    for (int j = 0; j < kNodes; ++j)
      for (int i = 0; i < kNodes; ++i)
        reference[static_cast<size_t>(j * kNodes + i)] = referenceWell(
            field, plan.xMin + plan.width() * i / (kNodes - 1), plan.zMin + plan.height() * j / (kNodes - 1));
    int checked = 0;
    for (int j = 1; j + 1 < kNodes; ++j)
      for (int i = 1; i + 1 < kNodes; ++i) {
        const size_t n = static_cast<size_t>(j * kNodes + i);
        const int well = reference[n];
        if (reference[n - 1] != well || reference[n + 1] != well || reference[n - kNodes] != well ||
            reference[n + kNodes] != well)
          continue;
        ++checked;
        taken += well >= 0 ? 1 : 0;
        EXPECT_EQ(fates[n].well, well) << c.name << " node " << i << ", " << j;
        if (well >= 0) EXPECT_GE(fates[n].time, 0.0) << c.name << " node " << i << ", " << j;
      }
    EXPECT_GT(checked, kNodes * kNodes / 2) << c.name;
  }
  EXPECT_GT(taken, 20);
}

TEST(CaptureZones, OfAHundredWellsPartitionThePlan) {
  ProblemDefinition p = testing::startProblem(3);
  p.wells.clear();
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j)
      p.wells.push_back({static_cast<float>((i + 0.5) * 100), static_cast<float>((j + 0.5) * 100), -50.0f});
  const WellsField field(p);
  ZoneRequest request;
  request.cells = 32;
  const std::vector<CaptureZone> zones = captureZones(field, PathlineTracer(field), request, 0);
  ASSERT_EQ(zones.size(), 100u);
  expectPartition(zones, field.domain());
}

}  // namespace
}  // namespace quorlan::analysis

namespace quorlan::analysis {
namespace {

TEST(CaptureZones, AnIsochroneThatHoldsTheWholeClippedSteadyZoneSaysSo) {
  // A well so strong that its zone covers the plan, whose corners' water reaches
  // it within some 40 days.
  ProblemDefinition p = testing::startProblem(3);
  p.wells = {{500.0f, 500.0f, -1e5f}};
  const WellsField field(p);
  ZoneRequest request;
  request.times = {10.0, 1000.0};
  request.cells = 32;
  const std::vector<CaptureZone> zones = captureZones(field, PathlineTracer(field), request, 0);
  ASSERT_EQ(zones.size(), 3u);
  EXPECT_NEAR(zones[0].area, 1e6, 1.0);
  EXPECT_FALSE(zones[0].wholeSteadyZone);
  EXPECT_FALSE(zones[1].wholeSteadyZone);
  EXPECT_LT(zones[1].area, 0.5e6);
  EXPECT_TRUE(zones[2].wholeSteadyZone);
  EXPECT_EQ(zones[2].polygons, zones[0].polygons);
}

}  // namespace
}  // namespace quorlan::analysis

namespace quorlan::analysis {
namespace {

TEST(CaptureZones, PartsNestEachHoleInTheOutlineThatHoldsIt) {
  // Two outlines, the first with a hole; an outline within a hole is its own part.
  CaptureZone zone;
  zone.polygons = {
      {{0, 0}, {10, 0}, {10, 10}, {0, 10}},  // outline
      {{20, 0}, {30, 0}, {30, 10}, {20, 10}},  // outline
      {{2, 2}, {2, 8}, {8, 8}, {8, 2}},  // hole in the first
      {{4, 4}, {6, 4}, {6, 6}, {4, 6}},  // outline within that hole
  };
  const std::vector<std::vector<size_t>> parts = zoneParts(zone);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0], (std::vector<size_t>{0, 2}));
  EXPECT_EQ(parts[1], (std::vector<size_t>{1}));
  EXPECT_EQ(parts[2], (std::vector<size_t>{3}));
}

}  // namespace
}  // namespace quorlan::analysis
