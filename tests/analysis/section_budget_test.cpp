// The section budget: its totals against the flux integrated through the water
// table, the areas and hinge points, and the flow systems of Toth's analysis.
#include "analysis/section_budget.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis_test_support.h"

namespace quorlan::analysis {
namespace {

using testing::startProblem;

struct Budgeted {
  std::unique_ptr<FlowField> field;
  SectionBudget budget;
  const SectionField& section() const { return dynamic_cast<const SectionField&>(*field); }
};

Budgeted budgetOf(const ProblemDefinition& p) {
  Budgeted b;
  b.field = prepareFlowField(p);
  b.budget = sectionBudget(b.section(), PathlineTracer(*b.field), 0);
  return b;
}

class EachSectionBudget : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Sections, EachSectionBudget, ::testing::Values(0, 1, 2, 3));

ProblemDefinition sectionCase(int index) {
  if (index == 3) return testing::tothWithRelief(5.0f);
  ProblemDefinition p = startProblem(index);
  if (index == 2) p.segments = {{60.0f, 0.4f}, {140.0f, -0.2f}, {200.0f, 0.3f}};
  return p;
}

TEST_P(EachSectionBudget, TotalsAreTheFluxThroughTheWaterTable) {
  const Budgeted b = budgetOf(sectionCase(GetParam()));
  const double top = b.section().top();
  const auto qz = [&](double x) { return b.field->flux(x, top).z; };
  double down = 0.0, up = 0.0;
  for (const Interval& area : b.budget.rechargeAreas) down -= testing::integrate(qz, area.x0, area.x1, 1000);
  for (const Interval& area : b.budget.dischargeAreas) up += testing::integrate(qz, area.x0, area.x1, 1000);
  EXPECT_NEAR(b.budget.recharge, down, 5e-3 * down);
  EXPECT_NEAR(b.budget.discharge, up, 5e-3 * up);
  // What goes in comes out: only the float pi's hair of side flux is missing.
  EXPECT_NEAR(b.budget.recharge, b.budget.discharge, 1e-5 * b.budget.recharge);
}

TEST_P(EachSectionBudget, AreasAlternateBetweenHingePointsAndSystemsShareTheRecharge) {
  const Budgeted b = budgetOf(sectionCase(GetParam()));
  const SectionBudget& budget = b.budget;
  const size_t areas = budget.rechargeAreas.size() + budget.dischargeAreas.size();
  ASSERT_EQ(budget.hingePoints.size() + 1, areas);
  double flux = 0.0;
  for (const FlowSystem& system : budget.flowSystems) {
    flux += system.flux;
    EXPECT_LT(system.recharge.x0, system.recharge.x1);
    EXPECT_LE(system.discharge.x0, system.discharge.x1);
    // Its water goes in within one recharge area and comes up within one discharge area.
    const auto within = [](const Interval& part, const std::vector<Interval>& list) {
      for (const Interval& area : list)
        if (part.x0 >= area.x0 - 1e-3f && part.x1 <= area.x1 + 1e-3f) return true;
      return false;
    };
    EXPECT_TRUE(within(system.recharge, budget.rechargeAreas));
    EXPECT_TRUE(within(system.discharge, budget.dischargeAreas));
  }
  EXPECT_NEAR(flux, budget.recharge, 2e-3 * budget.recharge);
}

TEST(SectionBudget, OfTheSingleFlowSystemIsOneRegionalSystemAcrossTheMiddle) {
  const Budgeted b = budgetOf(startProblem(0));
  ASSERT_EQ(b.budget.hingePoints.size(), 1u);
  EXPECT_NEAR(b.budget.hingePoints[0], 100.0f, 1e-3f);
  EXPECT_EQ(b.budget.rechargeAreas, (std::vector<Interval>{{0.0f, b.budget.hingePoints[0]}}));
  ASSERT_EQ(b.budget.flowSystems.size(), 1u);
  const FlowSystem& system = b.budget.flowSystems[0];
  EXPECT_EQ(system.kind, FlowSystemKind::regional);
  EXPECT_EQ(system.recharge, b.budget.rechargeAreas[0]);
  EXPECT_NEAR(system.discharge.x0, 100.0f, 1e-3f);
  EXPECT_NEAR(system.discharge.x1, 200.0f, 1e-3f);
}

TEST(SectionBudget, OfTothsBasinHasLocalIntermediateAndRegionalSystems) {
  // Toth (1963): each hill feeds the valleys beside it; in a basin deep enough
  // for its relief, water from the higher hills also passes beneath the nearest
  // valleys, and from the highest hill, at the right, it reaches the lowest valley.
  ProblemDefinition p = testing::tothWithRelief(3.0f);
  p.domainDepth = 100.0f;
  const Budgeted b = budgetOf(p);
  int kinds[3] = {0, 0, 0};
  double intermediate = 0.0;
  for (const FlowSystem& system : b.budget.flowSystems) {
    ++kinds[static_cast<int>(system.kind)];
    if (system.kind == FlowSystemKind::intermediate) intermediate += system.flux;
    // A local system runs to a discharge area beside its recharge area.
    if (system.kind == FlowSystemKind::local) {
      EXPECT_TRUE(system.discharge.x1 == system.recharge.x0 || system.discharge.x0 == system.recharge.x1);
    }
  }
  EXPECT_EQ(b.budget.rechargeAreas.size(), 5u);
  EXPECT_GE(kinds[static_cast<int>(FlowSystemKind::local)], 8);
  EXPECT_GE(kinds[static_cast<int>(FlowSystemKind::intermediate)], 1);
  EXPECT_GT(intermediate, 0.05 * b.budget.recharge);
  EXPECT_EQ(kinds[static_cast<int>(FlowSystemKind::regional)], 1);
  // The start relief has a local system below each hill and the regional one.
  const Budgeted start = budgetOf(startProblem(1));
  int startKinds[3] = {0, 0, 0};
  for (const FlowSystem& system : start.budget.flowSystems) ++startKinds[static_cast<int>(system.kind)];
  EXPECT_EQ(startKinds[static_cast<int>(FlowSystemKind::local)], 3);
  EXPECT_EQ(startKinds[static_cast<int>(FlowSystemKind::regional)], 1);
}

TEST(SectionBudget, OfTheDeepTothBasinHasOneRegionalSystemFromTheDivideToTheValleyBottom) {
  // The toth-regional example. Toth (1963): regional runs from the main divide (the
  // high right end) to the valley bottom (the left end), local between adjacent
  // areas, intermediate past at least one high or low but not basin-wide. The
  // system from the highest hill (near 1629 m) under the hills to the lowest
  // valley (near 375 m) is intermediate: it is not basin-wide.
  ProblemDefinition p = startProblem(1);
  p.domainLength = 2000.0f;
  p.domainDepth = 1000.0f;
  p.slopeOrAmplitude = 5.0f;
  p.rightHead = 20.0f;
  p.sineWaveCount = 4.0f;
  const Budgeted b = budgetOf(p);
  const SectionBudget& budget = b.budget;
  std::vector<const FlowSystem*> regional;
  bool fromTheHighestHill = false;
  for (const FlowSystem& s : budget.flowSystems) {
    if (s.kind == FlowSystemKind::regional) regional.push_back(&s);
    if (s.recharge.x0 > 1600.0f && s.recharge.x0 < 1650.0f && s.discharge.x1 < 1000.0f) {
      fromTheHighestHill = true;
      EXPECT_EQ(s.kind, FlowSystemKind::intermediate);
    }
    // No sliver is left: every system carries 1e-3 of the recharge or more.
    EXPECT_GE(s.flux, 1e-3f * budget.recharge);
  }
  EXPECT_TRUE(fromTheHighestHill);
  ASSERT_EQ(regional.size(), 1u);
  EXPECT_EQ(regional[0]->recharge.x1, 2000.0f);
  EXPECT_EQ(regional[0]->discharge.x0, 0.0f);
  EXPECT_EQ(budget.mergedFlowSystems + budget.droppedFlowSystems, 0);
}

TEST(SectionBudget, MergesOrDropsSystemsBelowATenthOfAPercentOfTheRecharge) {
  const auto system = [](float x0, float x1, float flux) {
    FlowSystem s;
    s.recharge = {x0, x1};
    s.discharge = {x1, x1 + 10.0f};
    s.flux = flux;
    return s;
  };
  const struct {
    const char* name;
    std::vector<FlowSystem> systems;
    std::vector<FlowSystem> expected;
    int merged, dropped;
  } cases[] = {
      {"a sliver joins its larger neighbour",
       {system(0, 40, 400), system(40, 40.01f, 0.05f), system(40.01f, 100, 600)},
       {system(0, 40, 400), system(40, 100, 600.05f)}, 1, 0},
      {"alone in its area it is dropped",
       {system(0, 100, 1000), system(200, 200.5f, 0.09f)},
       {system(0, 100, 1000)}, 0, 1},
      {"at the tolerance it stays",
       {system(0, 100, 999), system(200, 300, 1)},
       {system(0, 100, 999), system(200, 300, 1)}, 0, 0},
  };
  for (const auto& c : cases) {
    SectionBudget budget;
    budget.recharge = 1000.0f;
    budget.rechargeAreas = {{0.0f, 100.0f}, {200.0f, 300.0f}};
    budget.flowSystems = c.systems;
    mergeNegligibleSystems(budget);
    ASSERT_EQ(budget.flowSystems.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(budget.flowSystems[i].recharge, c.expected[i].recharge) << c.name;
      EXPECT_FLOAT_EQ(budget.flowSystems[i].flux, c.expected[i].flux) << c.name;
    }
    EXPECT_EQ(budget.mergedFlowSystems, c.merged) << c.name;
    EXPECT_EQ(budget.droppedFlowSystems, c.dropped) << c.name;
  }
}

TEST(SectionBudget, IsTheSameOnAnyThreadCount) {
  const std::unique_ptr<FlowField> field = prepareFlowField(startProblem(1));
  const auto& section = dynamic_cast<const SectionField&>(*field);
  const PathlineTracer tracer(*field);
  EXPECT_EQ(sectionBudget(section, tracer, 1), sectionBudget(section, tracer, 4));
}

TEST(WaterTableStarts, SitAtTheCentresOfEqualPartsOfTheRecharge) {
  const std::unique_ptr<FlowField> field = prepareFlowField(startProblem(0));
  const auto& section = dynamic_cast<const SectionField&>(*field);
  const std::vector<Interval> areas{{0.0f, 20.0f}, {50.0f, 70.0f}};
  const std::vector<PathlineStart> starts = waterTableStarts(section, areas, 4);
  ASSERT_EQ(starts.size(), 4u);
  const double expected[4] = {5, 15, 55, 65};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(starts[i].x, expected[i], 1e-9);
    EXPECT_NEAR(starts[i].z, section.top(), 1e-3);
    EXPECT_LT(starts[i].z, section.top());
    EXPECT_EQ(starts[i].direction, Direction::forward);
  }
  EXPECT_TRUE(waterTableStarts(section, {}, 3).empty());
}

}  // namespace
}  // namespace quorlan::analysis
