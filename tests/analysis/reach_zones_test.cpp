// The capture zones of reaches of line sinks against closed forms: a strong line
// sink across a uniform flow takes all the water that crosses the plan's upstream
// edge within its zone, so the zone's stretch of that edge carries the reach's
// discharge; a long line sink's isochrone lies where the travel time along the
// flow, from the line sink's normal discharge (Strack 1989), reaches its time.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/analysis_run.h"
#include "analysis/capture_zones.h"
#include "analysis/elements_field.h"

namespace quorlan::analysis::reach_zones_test {
namespace {

// K = 5 m/day, b = 20 m, n = 0.3, a uniform flow Q0 = 1 m²/day along x.
ProblemDefinition uniformFlowPlan() {
  ProblemDefinition p;
  p.wells.clear();
  p.hydraulicConductivity = 5.0f;
  p.aquiferThickness = 20.0f;
  p.porosity = 0.3f;
  p.uniformVelocity = 0.05f;
  p.flowAngle = 0.0f;
  return p;
}

LineElement lineSink(std::vector<std::pair<float, float>> points, float perLength) {
  LineElement line;
  line.kind = LineElementKind::lineSink;
  line.dischargePerLength = perLength;
  for (const auto& [x, y] : points) line.vertices.push_back({x, y, 0.0f});
  return line;
}

// The lowest and highest y of a zone's outline on the plan's west edge.
std::pair<double, double> westStretch(const CaptureZone& zone, double xMin) {
  double low = INFINITY, high = -INFINITY;
  for (const auto& ring : zone.polygons)
    for (const ZonePoint& v : ring)
      if (std::fabs(v.x - xMin) < 1e-3) low = std::min(low, double{v.z}), high = std::max(high, double{v.z});
  return {low, high};
}

// The discharge through the west edge from y0 to y1: Gauss-Legendre, 8 panels of 5 nodes.
double westInflow(const ElementsField& field, double x, double y0, double y1) {
  constexpr double kNode[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                               0.9061798459386640};
  constexpr double kWeight[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889, 0.4786286704993665,
                                 0.2369268850561891};
  constexpr int kPanels = 8;
  const double h = (y1 - y0) / kPanels;
  double sum = 0.0;
  for (int p = 0; p < kPanels; ++p)
    for (int g = 0; g < 5; ++g) sum += 0.5 * h * kWeight[g] * field.field(x, y0 + h * (p + 0.5 + 0.5 * kNode[g])).qx;
  return sum;
}

TEST(ReachZones, AStrongLineSinkTakesTheWaterOfItsStretchOfTheUpstreamEdge) {
  // 200 m across the flow at x = 1200, 4 m²/day: 800 m³/day, more than twice Q0 a
  // metre, so no water passes it, and all it takes enters through the west edge.
  // Each half takes the water of its own stretch, the lower half the lower one.
  ProblemDefinition p = uniformFlowPlan();
  p.wellDomainXMin = 0.0f;
  p.wellDomainXMax = 2000.0f;
  p.wellDomainYMin = -500.0f;
  p.wellDomainYMax = 1500.0f;
  p.elements.lines.push_back(lineSink({{1200, 400}, {1200, 500}, {1200, 600}}, 4.0f));
  p.elements.reference = {true, 1200.0f, 10000.0f, 30.0f};
  const std::unique_ptr<FlowField> field = prepareFlowField(p);
  ASSERT_NE(field, nullptr);
  ASSERT_NE(field->elementsPlan(), nullptr);
  const PathlineTracer tracer(*field);
  ZoneRequest request;
  request.cells = 64;
  request.wells = false;
  // The whole line and, sharing its segment, the upper half: each its own zone.
  // Then the halves together.
  request.reaches = {{0, 0, -1}, {0, 1, 1}};
  ZoneRequest halves = request;
  halves.reaches = {{0, 0, 0}, {0, 1, 1}};
  const CaptureZones whole = wellAndReachZones(*field, tracer, request);
  const CaptureZones split = wellAndReachZones(*field, tracer, halves);
  ASSERT_EQ(whole.reaches.size(), 2u);
  ASSERT_EQ(split.reaches.size(), 2u);
  EXPECT_EQ(whole.reaches[1].reach, (ZoneReach{0, 1, 1}));
  EXPECT_TRUE(whole.wells.empty());
  EXPECT_EQ(whole.reaches[0].reach, (ZoneReach{0, 0, 1}));  // to the line's end
  EXPECT_EQ(whole.reaches[0].zone.well, -1);

  const struct {
    const ReachZone& zone;
    double discharge;
  } cases[] = {{whole.reaches[0], 800.0}, {whole.reaches[1], 400.0}, {split.reaches[0], 400.0},
               {split.reaches[1], 400.0}};
  for (const auto& c : cases) {
    const auto [low, high] = westStretch(c.zone.zone, 0.0);
    ASSERT_TRUE(std::isfinite(low) && std::isfinite(high)) << c.zone.reach.first;
    EXPECT_NEAR(westInflow(*field->elementsPlan(), 0.0, low, high), c.discharge, 0.005 * c.discharge)
        << "segments " << c.zone.reach.first << " to " << c.zone.reach.last << ": " << low << " to " << high;
  }
  // The halves meet on the line's axis of symmetry and make up the whole.
  EXPECT_NEAR(westStretch(split.reaches[0].zone, 0.0).second, 500.0, 1.0);
  EXPECT_NEAR(westStretch(split.reaches[1].zone, 0.0).first, 500.0, 1.0);
  EXPECT_NEAR(split.reaches[0].zone.area + split.reaches[1].zone.area, whole.reaches[0].zone.area,
              0.01 * whole.reaches[0].zone.area);
}

TEST(ReachZones, ALongLineSinksIsochroneLiesAtItsTravelTime) {
  // A line sink from y = -20000 to 20000 at x = 800 of 2 Q0 a metre: upstream on
  // the plan's middle line the flow is Q0 + sigma / (2 pi) times the angle the
  // line sink subtends (Strack 1989), and the water from a distance a reaches it
  // after the integral of n b / q from 0 to a.
  ProblemDefinition p = uniformFlowPlan();
  const double sigma = 2.0, q0 = 1.0, nb = 0.3 * 20.0, x0 = 800.0;
  p.elements.lines.push_back(lineSink({{800, -20000}, {800, 500}, {800, 20000}}, static_cast<float>(sigma)));
  // A reference near the plan and high, so that the aquifer stays confined there.
  p.elements.reference = {true, 800.0f, 1500.0f, 100.0f};
  const std::unique_ptr<FlowField> field = prepareFlowField(p);
  ASSERT_NE(field, nullptr);
  const auto q = [&](double a) { return q0 + sigma / (2.0 * kPi) * (std::atan(20500.0 / a) + std::atan(19500.0 / a)); };
  const auto travelTime = [&](double a) {  // Simpson's rule
    constexpr int kSteps = 400;
    double sum = nb / q(1e-9) + nb / q(a);
    for (int k = 1; k < kSteps; ++k) sum += (k % 2 == 1 ? 4.0 : 2.0) * nb / q(a * k / kSteps);
    return sum * a / (3.0 * kSteps);
  };
  const double days = 600.0;
  double low = 0.0, high = x0;  // the distance whose travel time is `days`, by bisection
  for (int k = 0; k < 60; ++k) (travelTime(0.5 * (low + high)) < days ? low : high) = 0.5 * (low + high);
  const double expected = 0.5 * (low + high);
  ASSERT_GT(expected, 150.0);
  ASSERT_LT(expected, 250.0);

  const PathlineTracer tracer(*field);
  ZoneRequest request;
  request.cells = 40;
  request.steady = false;
  request.times = {days};
  request.wells = false;
  request.reaches = {{0, 0, -1}};
  const CaptureZones zones = wellAndReachZones(*field, tracer, request);
  ASSERT_EQ(zones.reaches.size(), 1u);
  const CaptureZone& isochrone = zones.reaches[0].zone;
  ASSERT_TRUE(isochrone.time.has_value());
  double west = INFINITY;
  for (const auto& ring : isochrone.polygons)
    for (const ZonePoint& v : ring)
      if (std::fabs(v.z - 500.0) < 100.0) west = std::min(west, double{v.x});
  EXPECT_NEAR(x0 - west, expected, 0.01 * expected);
}

TEST(ReachZones, AReachMustBeOfALineThatTakesWater) {
  ProblemDefinition p = uniformFlowPlan();
  p.elements.lines.push_back(lineSink({{100, 100}, {200, 100}, {300, 100}}, 1.0f));
  LineElement wall = lineSink({{500, 0}, {500, 300}}, 0.0f);
  wall.kind = LineElementKind::wall;
  wall.name = "pile";
  p.elements.lines.push_back(wall);
  const struct {
    ZoneReach reach;
    const char* refusal;
  } cases[] = {
      {{0, 0, -1}, nullptr},
      {{0, 1, 1}, nullptr},
      {{2, 0, 0}, "there is no line element 3; the plan has 2"},
      {{1, 0, 0}, "wall 2 (pile) takes no water; a zone belongs to a river, drain or line sink"},
      {{0, 1, 2}, "line sink 1 has segments 1 to 2; the reach 2 to 3 is not among them"},
      {{0, 1, 0}, "line sink 1 has segments 1 to 2; the reach 2 to 1 is not among them"},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> refusal = reachRefusal(p, c.reach);
    if (c.refusal == nullptr)
      EXPECT_FALSE(refusal.has_value()) << *refusal;
    else
      EXPECT_EQ(refusal.value_or("passes"), c.refusal);
  }
}

}  // namespace
}  // namespace quorlan::analysis::reach_zones_test
