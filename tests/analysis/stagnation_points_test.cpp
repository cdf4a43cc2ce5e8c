// Stagnation points in plan against the closed form of one well, and the zeros
// found in plan and section are zeros of the flux.
#include "analysis/stagnation_points.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/section_field.h"
#include "analysis/wells_field.h"
#include "analysis_test_support.h"

namespace quorlan::analysis {
namespace {

using testing::kPi;

TEST(PlanStagnation, LiesTheClosedFormDistanceDownstreamOfOneWell) {
  // x_s = Q / (2 pi b U) in the direction of the flow.
  const double xs = 100.0 / (2 * kPi * 10 * 0.02);
  for (float degrees : {0.0f, 90.0f, 210.0f, -45.0f}) {
    const WellsField field(testing::oneWell(100.0f, degrees));
    const std::vector<Vector2> points = planStagnationPoints(field);
    ASSERT_EQ(points.size(), 1u) << degrees;
    const double a = degrees * kPi / 180;
    EXPECT_NEAR(points[0].x, 500 + xs * std::cos(a), 1e-4 * xs) << degrees;
    EXPECT_NEAR(points[0].z, 500 + xs * std::sin(a), 1e-4 * xs) << degrees;
  }
}

TEST(PlanStagnation, FindsEveryZeroOfTheVelocityAndNothingElse) {
  struct Case {
    const char* name;
    std::vector<Well> wells;
    float velocity;
    size_t count;
  };
  const Case cases[] = {
      {"the start doublet", {{200, 500, 200}, {800, 500, -200}}, 0.02f, 2},
      {"two sinks without a regional flow: midway", {{300, 500, -50}, {700, 500, -50}}, 0.0f, 1},
      {"three wells", {{300, 300, -80}, {600, 650, 40}, {700, 300, -30}}, 0.01f, 3},
      {"coincident wells: no point on them", {{500, 500, -60}, {500, 500, -40}}, 0.02f, 1},
      {"a uniform flow alone", {}, 0.02f, 0},
  };
  for (const Case& c : cases) {
    ProblemDefinition p = testing::startProblem(3);
    p.wells = c.wells;
    p.uniformVelocity = c.velocity;
    const WellsField field(p);
    const std::vector<Vector2> points = planStagnationPoints(field);
    EXPECT_EQ(points.size(), c.count) << c.name;
    for (const Vector2& s : points) {
      EXPECT_LT(std::abs(field.complexVelocity({s.x, s.z})), 1e-9) << c.name;
      for (const Well& w : c.wells) EXPECT_GT(std::hypot(s.x - w.x, s.z - w.y), 1.0) << c.name;
    }
  }
}

TEST(PlanStagnation, KeepsOnlyThePointsInsideThePlan) {
  ProblemDefinition p = testing::oneWell();
  p.wells[0].x = 990.0f;  // its point lies 79.6 m downstream, beyond x = 1000
  EXPECT_TRUE(planStagnationPoints(WellsField(p)).empty());
}

TEST(SectionStagnation, AreZerosOfTheFluxStrictlyInside) {
  // Toth's relief of amplitude 2 closes local cells, with a stagnation point
  // beneath each junction of flow systems; the start relief and the single flow
  // system have none inside.
  const ProblemDefinition withCells = testing::tothWithRelief(2.0f);
  const std::unique_ptr<FlowField> field = prepareFlowField(withCells);
  const std::vector<Vector2> points = stagnationPoints(*field);
  ASSERT_EQ(points.size(), 4u);
  const double largest = testing::largestFlux(*field);
  for (const Vector2& s : points) {
    const Vector2 q = field->flux(s.x, s.z);
    EXPECT_LT(std::hypot(q.x, q.z), 1e-9 * largest);
    EXPECT_GT(s.x, 0.0);
    EXPECT_LT(s.x, 200.0);
    EXPECT_GT(s.z, 0.0);
    EXPECT_LT(s.z, 20.0);
  }
  // The relief is symmetric about the middle, so are its cells.
  EXPECT_NEAR(points[0].x + points[3].x, 200.0, 1e-3);
  EXPECT_NEAR(points[0].z, points[3].z, 1e-3);
  EXPECT_TRUE(stagnationPoints(*prepareFlowField(testing::startProblem(0))).empty());
  EXPECT_TRUE(stagnationPoints(*prepareFlowField(testing::startProblem(1))).empty());
}

}  // namespace
}  // namespace quorlan::analysis
