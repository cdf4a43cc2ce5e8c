// The analysis of a plan with elements against closed forms: pathlines ending in
// rivers and areas with the Dupuit travel time, the stagnation point of a well by
// a river, the seepage velocity, and the plan's budget closing.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

#include "analysis/analysis_run.h"
#include "analysis/capture_zones.h"
#include "analysis/elements_field.h"
#include "analysis/pathline.h"
#include "analysis/plan_budget.h"
#include "analysis/stagnation_points.h"

namespace quorlan::analysis {
namespace {

ProblemDefinition quietPlan() {
  ProblemDefinition p;
  p.wells.clear();
  p.uniformVelocity = 0.0f;
  p.hydraulicConductivity = 5.0f;
  p.aquiferThickness = 20.0f;
  p.porosity = 0.3f;
  return p;
}

LineElement straightRiver(double x0, double half, double step, float head) {
  LineElement line;
  line.kind = LineElementKind::river;
  for (double y = -half; y <= half + 1e-9; y += step)
    line.vertices.push_back({static_cast<float>(x0), static_cast<float>(y), head});
  return line;
}

std::unique_ptr<FlowField> fieldOf(const ProblemDefinition& p) {
  std::unique_ptr<FlowField> field = prepareFlowField(p);
  EXPECT_NE(field, nullptr);
  EXPECT_NE(field->elementsPlan(), nullptr);
  return field;
}

// Two rivers at x = 0 and x = L with recharge N between, unconfined (Dupuit):
// K h² / 2 = -N x² / 2 + a x + K h1² / 2, a = K (h2² - h1²) / (2 L) + N L / 2.
constexpr double kLength = 1000.0, kH1 = 20.0, kH2 = 18.0, kN = 0.001f, kK = 5.0;

ProblemDefinition twoRivers() {
  ProblemDefinition p = quietPlan();
  p.wellDomainXMin = -100.0f;
  p.wellDomainXMax = 1100.0f;
  p.elements.aquifer.type = AquiferType::unconfined;
  p.elements.uniformRecharge = static_cast<float>(kN);
  p.elements.rechargeCentreX = 500.0f;
  LineElement west = straightRiver(0.0, 8000.0, 40.0, static_cast<float>(kH1));
  LineElement east = straightRiver(kLength, 8000.0, 40.0, static_cast<float>(kH2));
  east.name = "east";
  p.elements.lines = {west, east};
  p.elements.reference = {true, 500.0f, 30000.0f, 20.0f};
  return p;
}

TEST(ElementPathlines, EndInTheRiverTheyReachAfterTheDupuitTravelTime) {
  const ProblemDefinition p = twoRivers();
  const auto field = fieldOf(p);
  const PathlineTracer tracer(*field);
  const double a = kK * (kH2 * kH2 - kH1 * kH1) / (2 * kLength) + kN * kLength / 2;
  const double divide = a / kN;
  const auto head = [&](double x) { return std::sqrt(2 * (-kN * x * x / 2 + a * x + kK * kH1 * kH1 / 2) / kK); };
  struct Case {
    double x0;
    int river;
  };
  for (const Case c : {Case{divide - 150.0, 0}, Case{divide + 120.0, 1}}) {
    const Pathline line = tracer.trace({c.x0, 510.0, Direction::forward});
    EXPECT_EQ(line.endReason, EndReason::lineSink) << c.x0;
    EXPECT_EQ(line.element, c.river);
    // The segment the line ends in holds y = 510 (segments of 40 m from -8000).
    EXPECT_EQ(line.part, 212);
    EXPECT_NEAR(line.end().z, 510.0f, 1e-3f);
    // t = integral of n h / |Q_x| dx from the start to the capture radius off the river.
    const double end = c.river == 0 ? tracer.captureRadius() : kLength - tracer.captureRadius();
    const int steps = 20000;
    double time = 0.0;
    for (int i = 0; i < steps; ++i) {
      const double x = c.x0 + (end - c.x0) * (i + 0.5) / steps;
      time += 0.3f * head(x) / std::fabs(a - kN * x) * std::fabs(end - c.x0) / steps;
    }
    EXPECT_NEAR(line.travelTime(), time, 1e-3 * time) << c.x0;
  }
}

TEST(ElementPathlines, EndInWellsAndInAreasThatTakeTheirWater) {
  ProblemDefinition p = quietPlan();
  p.uniformVelocity = 0.01f;
  p.wells = {{700.0f, 500.0f, -300.0f}};
  p.elements.areas.push_back({AreaElementKind::recharge, {{200, 400, 0}, {300, 400, 0}, {300, 600, 0}, {200, 600, 0}}, 0,
                              -0.002f, 0, 0, 0, 0, "pond"});
  p.elements.areas.push_back({AreaElementKind::recharge, {{100.0f, 100.0f, 0}}, 50.0f, 0.003f, 0, 0, 0, 0, "field"});
  p.elements.reference = {true, 0.0f, 0.0f, 30.0f};
  const auto field = fieldOf(p);
  const PathlineTracer tracer(*field);
  const Pathline toArea = tracer.trace({150.0, 500.0, Direction::forward});
  EXPECT_EQ(toArea.endReason, EndReason::areaSink);
  EXPECT_EQ(toArea.element, 0);
  EXPECT_LE(toArea.end().x, 200.0f + 1.01f * static_cast<float>(tracer.captureRadius()));
  const Pathline toWell = tracer.trace({690.0, 505.0, Direction::forward});
  EXPECT_EQ(toWell.endReason, EndReason::well);
  EXPECT_EQ(toWell.well, 0);
  // Backward from inside the recharge circle: its water came in there.
  const Pathline fromField = tracer.trace({110.0, 100.0, Direction::backward});
  EXPECT_EQ(fromField.endReason, EndReason::areaSink);
  EXPECT_EQ(fromField.element, 1);
  EXPECT_EQ(fromField.points.size(), 1u);
}

TEST(ElementsField, SeepageVelocityIsTheDischargeOverPorosityAndSaturatedThickness) {
  const ProblemDefinition p = twoRivers();
  const auto field = fieldOf(p);
  const ElementsField& elements = *field->elementsPlan();
  for (const double x : {100.0, 400.0, 800.0}) {
    const PlanPointValue v = elements.model().at(x, 10.0);
    const Vector2 velocity = field->velocity(x, 10.0);
    EXPECT_NEAR(velocity.x, v.qx / (0.3f * v.head), 1e-9 * std::fabs(velocity.x) + 1e-12) << x;
    EXPECT_NEAR(velocity.z, v.qy / (0.3f * v.head), 1e-9 * std::fabs(velocity.x) + 1e-12) << x;
  }
}

TEST(ElementStagnationPoints, AWellByARiverHasItsOnTheAxisBetweenThem) {
  // Images (Strack 1989): x_s² = d² - Q d / (pi Q0) on the axis through the well.
  ProblemDefinition p = quietPlan();
  p.uniformVelocity = 0.05f;  // Q0 = 1 m²/day towards the river
  p.flowAngle = 180.0f;
  p.wells = {{100.0f, 500.0f, -200.0f}};
  p.elements.boundaries.push_back({0.0f, 1000.0f, 0.0f, 0.0f, BoundaryCondition::head, 30.0f});
  const auto field = fieldOf(p);
  const std::vector<Vector2> points = stagnationPoints(*field);
  const double q0 = 0.05f * 20.0;
  const double xs = std::sqrt(100.0 * 100.0 - 200.0 * 100.0 / (std::numbers::pi * q0));
  ASSERT_EQ(points.size(), 1u);
  EXPECT_NEAR(points[0].x, xs, 1e-6);
  EXPECT_NEAR(points[0].z, 500.0, 1e-6);
}

ProblemDefinition mixedModel() {
  ProblemDefinition p = quietPlan();
  p.uniformVelocity = 0.01f;
  p.flowAngle = 20.0f;
  p.wells = {{600.0f, 400.0f, -250.0f}, {300.0f, 800.0f, 80.0f}};
  p.elements.headWells.push_back({450.0f, 250.0f, 0.2f, 28.0f, "hw"});
  LineElement drain{LineElementKind::drain, {}, 0, 0, 0, "ditch"};
  for (int i = 0; i <= 12; ++i) drain.vertices.push_back({-80.0f + 100.0f * i, 650.0f + 10.0f * i, 29.5f});
  p.elements.lines.push_back(drain);
  p.elements.areas.push_back({AreaElementKind::recharge, {{850, 850, 0}, {1150, 900, 0}, {1000, 1150, 0}}, 0, 0.004f, 0, 0, 0, 0, ""});
  p.elements.areas.push_back({AreaElementKind::recharge, {{200.0f, 300.0f, 0}}, 60.0f, -0.001f, 0, 0, 0, 0, ""});
  p.elements.uniformRecharge = 0.0003f;
  p.elements.reference = {true, 500.0f, 500.0f, 30.0f};
  return p;
}

struct BudgetCase {
  const char* name;
  ProblemDefinition (*model)();
};

class PlanBudgets : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(PlanBudgets, CloseToAMillionthOfTheirLargestTerm) {
  const auto field = fieldOf(GetParam().model());
  const PlanBudget budget = planBudget(*field->elementsPlan());
  EXPECT_GT(budget.largest, 0.0);
  EXPECT_FALSE(budget.edges.empty());
  EXPECT_LE(std::fabs(budget.imbalance), 1e-6 * budget.largest)
      << "wells " << budget.wells << " lines " << budget.lines << " recharge " << budget.recharge << " in "
      << budget.edgeInflow;
  EXPECT_DOUBLE_EQ(budget.elementsInside, budget.wells + budget.lines + budget.recharge);
}

INSTANTIATE_TEST_SUITE_P(Models, PlanBudgets,
                         ::testing::Values(BudgetCase{"twoRivers", twoRivers}, BudgetCase{"mixed", mixedModel},
                                           // Nothing takes water: the edges' flow alone sets the
                                           // quadrature's tolerance.
                                           BudgetCase{"lensInUniformFlow",
                                                      [] {
                                                        ProblemDefinition p = quietPlan();
                                                        p.uniformVelocity = 0.05f;
                                                        p.elements.areas.push_back(
                                                            {AreaElementKind::inhomogeneity,
                                                             {{300, 300, 0}, {700, 300, 0}, {700, 700, 0}, {300, 700, 0}},
                                                             0, 0, 20.0f, 0, 0, 0, "lens"});
                                                        p.elements.reference = {true, 500.0f, -2000.0f, 40.0f};
                                                        return p;
                                                      }},
                                           BudgetCase{"wellByRiverImages",
                                                      [] {
                                                        ProblemDefinition p = quietPlan();
                                                        p.uniformVelocity = 0.05f;
                                                        p.flowAngle = 180.0f;
                                                        p.wells = {{100.0f, 500.0f, -400.0f}};
                                                        p.elements.boundaries.push_back(
                                                            {-50.0f, 1000.0f, -50.0f, 0.0f, BoundaryCondition::head, 30.0f});
                                                        return p;
                                                      }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlanBudgets, UniformFlowAndAWellCrossEachEdgeAsTheirClosedForms) {
  // A well at the centre of the square plan takes a quarter of its rate through
  // each edge (the angle each edge subtends, a quarter turn); the uniform flow Q0
  // along x enters the west edge and leaves the east one, Q0 times its length.
  ProblemDefinition p = quietPlan();
  p.uniformVelocity = 0.01f;
  p.wells = {{500.0f, 500.0f, -100.0f}};
  p.elements.reference = {true, 0.0f, 0.0f, 30.0f};
  const auto field = fieldOf(p);
  const PlanBudget budget = planBudget(*field->elementsPlan());
  EXPECT_NEAR(budget.wells, 100.0, 1e-9);
  EXPECT_NEAR(budget.edgeInflow, 100.0, 1e-6);
  EXPECT_TRUE(budget.everyElementInside);
  const double through = double{0.01f} * 20.0 * 1000.0;
  const std::map<std::string, double> expected{
      {"west", -through - 25.0}, {"east", through - 25.0}, {"south", -25.0}, {"north", -25.0}};
  ASSERT_EQ(budget.edges.size(), 4u);
  for (const PlanEdgeFlow& edge : budget.edges) {
    ASSERT_TRUE(expected.count(edge.name)) << edge.name;
    EXPECT_NEAR(edge.outflow, expected.at(edge.name), 1e-6) << edge.name;
    EXPECT_FALSE(edge.boundary);
  }
}

TEST(PlanBudgets, ElementsPartlyOutsideTheirShareWithin) {
  // A line sink of given strength along y = 500 from x = -500 to 1500 and a
  // recharge square half across the east edge: their shares are the parts of
  // their lengths and areas inside the plan, and the budget still closes.
  ProblemDefinition p = quietPlan();
  LineElement sink{LineElementKind::lineSink, {{-500.0f, 500.0f, 0}, {500.0f, 500.0f, 0}, {1500.0f, 500.0f, 0}}, 0, 0, 0, "ditch"};
  sink.dischargePerLength = 0.05f;
  p.elements.lines.push_back(sink);
  p.elements.areas.push_back(
      {AreaElementKind::recharge, {{900, 100, 0}, {1100, 100, 0}, {1100, 300, 0}, {900, 300, 0}}, 0, 0.002f, 0, 0, 0, 0, ""});
  p.elements.reference = {true, 500.0f, 5000.0f, 30.0f};
  const auto field = fieldOf(p);
  const PlanBudget budget = planBudget(*field->elementsPlan());
  ASSERT_EQ(budget.elements.size(), 2u);
  const double q = double{0.05f};
  EXPECT_NEAR(budget.elements[0].discharge, q * 2000.0, 1e-9);
  EXPECT_NEAR(budget.elements[0].withinPlan, q * 1000.0, 1e-9);
  EXPECT_NEAR(budget.elements[1].discharge, -double{0.002f} * 200.0 * 200.0, 1e-9);
  EXPECT_NEAR(budget.elements[1].withinPlan, -double{0.002f} * 100.0 * 200.0, 1e-9);
  EXPECT_FALSE(budget.everyElementInside);
  EXPECT_LE(std::fabs(budget.imbalance), 1e-6 * budget.largest);
}

TEST(ElementCaptureZones, AWellByARiverTakesItsWidthFromUpstream) {
  // A well d from a river at x = 0, a uniform flow Q0 towards the river: far
  // upstream the zone is Q / Q0 wide (Strack 1989); at the plan's far edge, nine
  // distances away, within a few per cent.
  ProblemDefinition p = quietPlan();
  p.uniformVelocity = 0.05f;  // Q0 = 1 m²/day
  p.flowAngle = 180.0f;
  p.wells = {{100.0f, 500.0f, -200.0f}};
  p.elements.boundaries.push_back({0.0f, 1000.0f, 0.0f, 0.0f, BoundaryCondition::head, 30.0f});
  const auto field = fieldOf(p);
  const PathlineTracer tracer(*field);
  ZoneRequest request;
  request.cells = 80;
  const std::vector<CaptureZone> zones = captureZones(*field, tracer, request);
  ASSERT_EQ(zones.size(), 1u);
  double low = 1e9, high = -1e9;
  for (const auto& ring : zones[0].polygons)
    for (const ZonePoint& v : ring)
      if (v.x >= 999.0) low = std::min(low, static_cast<double>(v.z)), high = std::max(high, static_cast<double>(v.z));
  EXPECT_NEAR(high - low, 200.0, 10.0);
  EXPECT_NEAR(0.5 * (high + low), 500.0, 1.0);
}

}  // namespace
}  // namespace quorlan::analysis
