// The plan's Flow budget tables: a well of given head with a reference head at
// distance R and no uniform flow takes Thiem's rate, the table lists it with the
// wells of given rate, and the balance adds the edges' outflow to a net of zero.
#include "forms/plan_budget_table.h"
#include "forms/element_results.h"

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
  auto solved = analysis::planBudget(state.problem);
  ASSERT_TRUE(std::holds_alternative<analysis::PlanBudget>(solved)) << std::get<std::string>(solved);
  const analysis::PlanBudget& values = std::get<analysis::PlanBudget>(solved);
  ASSERT_EQ(values.elements.size(), 2u);
  const analysis::ElementDischarge* pump = &values.elements[1];
  ASSERT_EQ(pump->element, "headWell");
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
  // The rate well stands on the plan's west edge and the head well on its
  // corner: half and a quarter of their radial flow come from inside the plan.
  // The four edges bring that in, and the net is zero to the quadrature's rounding.
  const TextTable& balance = tables[1];
  ASSERT_EQ(balance.rows.size(), 7u);
  const double within = 50.0 / 2.0 + pump->discharge / 4.0;
  EXPECT_EQ(balance.rows[0][1], text::formatG(within, 6));
  EXPECT_EQ(balance.rows[1][1], text::formatG(0.0, 6));
  double edges = 0.0;
  for (size_t r = 2; r < 6; ++r) {
    EXPECT_NE(balance.rows[r][0].find(" edge"), std::string::npos) << balance.rows[r][0];
    edges += std::stod(balance.rows[r][1]);
  }
  EXPECT_NEAR(edges, -within, 1e-3);
  EXPECT_LT(std::fabs(std::stod(balance.rows.back()[1])), 1e-6 * thiem);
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
