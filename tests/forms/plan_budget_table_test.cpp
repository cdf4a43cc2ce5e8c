// The plan's Flow budget tables: a well of given head with a reference head at
// distance R and no uniform flow takes Thiem's rate, the table lists it with the
// wells of given rate, and the balance's net makes the elements' sum up.
#include "forms/plan_budget_table.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/number_text.h"
#include "model/problem_lists.h"
#include "model/problem_state.h"

namespace quorlan {
namespace {

TEST(PlanBudgetTable, AHeadWellTakesThiemsRateAndTheBalanceAddsUp) {
  ProblemState state;
  state.problem.problemType = 3;
  replaceWells(state, {{0, 300, -50.0f}});  // extracts 50 m³/day
  state.problem.uniformVelocity = 0.0f;
  state.problem.hydraulicConductivity = 10.0f;
  state.problem.aquiferThickness = 20.0f;
  const double rw = 0.1, hw = 25.0, href = 30.0, R = 500.0;
  state.problem.elements.headWells.push_back({0, 0, static_cast<float>(rw), static_cast<float>(hw), "Pump"});
  state.problem.elements.reference = {true, static_cast<float>(R), 0, static_cast<float>(href)};
  auto solved = solveElements(state.problem);
  ASSERT_TRUE(std::holds_alternative<SolvedElements>(solved)) << std::get<std::string>(solved);
  const SolvedElements& values = std::get<SolvedElements>(solved);
  const SolvedElement* pump = values.find({ElementKind::headWell, 0});
  ASSERT_NE(pump, nullptr);
  // Thiem (1906) with the rate well's drawdown at both places added: the head well
  // and the reference see the well 300 m and about 583 m away.
  const double T = 10.0 * 20.0;
  const double rateWell = 50.0 / (2.0 * kPi * T) * std::log(std::hypot(R, 300.0) / 300.0);
  const double thiem = 2.0 * kPi * T * ((href - hw) - rateWell) / std::log(R / rw);
  EXPECT_NEAR(pump->discharge, thiem, 1e-6 * thiem);

  const std::vector<TextTable> tables = planBudgetTables(state.problem, values);
  ASSERT_EQ(tables.size(), 2u);  // no lines: no segments
  const TextTable& elements = tables[0];
  ASSERT_EQ(elements.rows.size(), 2u);
  EXPECT_EQ(elements.rows[0][0], "Well 1");
  EXPECT_EQ(elements.rows[0][2], text::formatG(50.0, 6));
  EXPECT_EQ(elements.rows[1][0], "Pump");
  EXPECT_EQ(elements.rows[1][1], "Head well");
  const TextTable& balance = tables[1];
  EXPECT_EQ(balance.rows.front()[1], text::formatG(50.0 + pump->discharge, 6));
  EXPECT_EQ(balance.rows.back()[1], text::formatG(50.0 + pump->discharge, 6));
  EXPECT_NE(tabSeparated(tables).find("Pump\tHead well\t"), std::string::npos);
}

}  // namespace
}  // namespace quorlan

namespace quorlan {
namespace {

// A river above the reference head loses water along every segment, one above it
// gains: the colours the picture takes follow the sign of the solved segments.
TEST(ElementFlows, ARiverAboveTheReferenceLosesAndOneBelowGains) {
  for (const float stage : {30.0f, 20.0f}) {
    ProblemState state;
    state.problem.problemType = 3;
    replaceWells(state, {{500, 200, -1.0f}});
    state.problem.uniformVelocity = 0.0f;
    state.problem.hydraulicConductivity = 10.0f;
    state.problem.aquiferThickness = 10.0f;
    LineElement river;
    for (float x : {0.0f, 250.0f, 500.0f, 750.0f, 1000.0f}) river.vertices.push_back({x, 800.0f, stage});
    state.problem.elements.lines.push_back(river);
    state.problem.elements.reference = {true, 500.0f, -2000.0f, 25.0f};
    state.display.headReady.set(true);
    const std::optional<PlanElementFlows> flows = drawnElementFlows(state);
    ASSERT_TRUE(flows.has_value());
    ASSERT_EQ(flows->segmentDischarge.size(), 1u);
    ASSERT_EQ(flows->segmentDischarge[0].size(), 4u);
    for (const double q : flows->segmentDischarge[0]) EXPECT_EQ(q > 0.0, stage < 25.0f) << stage << ": " << q;
    // Without results drawn there is nothing to colour by.
    state.display.headReady.set(false);
    state.display.psiReady.set(false);
    EXPECT_FALSE(drawnElementFlows(state).has_value());
  }
}

}  // namespace
}  // namespace quorlan
