// Streamlines traced where Psi is multivalued: tangent to the flow, seeded at
// equal discharge (checked by a quadrature of the inflow between seeds), and ending
// in the river that takes the water.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <variant>

#include "kinds/wells/solvers/plan_streamlines.h"

namespace quorlan::plan_streamlines_test {
namespace {

// K = 5, b = 20, top at -10 (confined), a flow of 1 m²/day towards +x, the reference
// at (1000, 500) with head 10, and a river along x = riverX at the given stage, of
// segments 500 m long, or `fine` m long across the square.
ProblemDefinition riverPlan(float riverX, float stage, float fine = 500.0f) {
  ProblemDefinition p;
  p.wells.clear();
  p.uniformVelocity = 0.05f;
  p.hydraulicConductivity = 5.0f;
  p.aquiferThickness = 20.0f;
  p.elements.aquifer.base = -30.0f;
  p.elements.reference = {true, 1000.0f, 500.0f, 10.0f};
  LineElement river;
  river.kind = LineElementKind::river;
  for (float y = -5000.0f; y <= 6000.0f; y += (y >= 0.0f && y < 1000.0f ? fine : 500.0f))
    river.vertices.push_back({riverX, y, stage});
  p.elements.lines.push_back(river);
  return p;
}

PlanModel solved(const ProblemDefinition& p) {
  auto outcome = PlanModel::solve(p);
  if (auto* refusal = std::get_if<std::string>(&outcome)) throw std::runtime_error(*refusal);
  return std::get<PlanModel>(std::move(outcome));
}

const PlanStreamlineRequest kSquare{0.0, 1000.0, 0.0, 1000.0, 16};

TEST(PlanStreamlines, AreTangentToTheFlowAndEndInTheRiverThatTakesThem) {
  // The river 5 m below the reference: it draws from both sides, the flow on its
  // right turned back towards it.
  const ProblemDefinition p = riverPlan(600.0f, 5.0f);
  const PlanModel m = solved(p);
  ASSERT_TRUE(planHasDistributedSinks(m));
  const std::vector<PlanStreamline> lines = tracePlanStreamlines(m, p, kSquare);
  ASSERT_EQ(lines.size(), 16u);
  const double step = 1000.0 / 400.0;
  int fromLeft = 0, fromRight = 0;
  for (const PlanStreamline& line : lines) {
    ASSERT_GE(line.points.size(), 2u);
    const auto& first = line.points.front();
    const auto& last = line.points.back();
    (first[0] < 600.0 ? fromLeft : fromRight) += 1;
    EXPECT_NEAR(last[0], 600.0, 1.5 * step) << "from " << first[0] << ", " << first[1];
    // Every chord runs along the discharge at its middle.
    for (size_t i = 0; i + 1 < line.points.size(); i += 7) {
      const auto& a = line.points[i];
      const auto& b = line.points[i + 1];
      const PlanField f = m.field(0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]));
      const double chord = std::hypot(b[0] - a[0], b[1] - a[1]);
      const double cross = ((b[0] - a[0]) * f.qy - (b[1] - a[1]) * f.qx) / (chord * std::hypot(f.qx, f.qy));
      const double along = ((b[0] - a[0]) * f.qx + (b[1] - a[1]) * f.qy) / (chord * std::hypot(f.qx, f.qy));
      EXPECT_LT(std::abs(cross), 1e-3) << i;
      EXPECT_GT(along, 0.0) << i;
    }
  }
  EXPECT_GT(fromLeft, 0);
  EXPECT_GT(fromRight, 0);
}

TEST(PlanStreamlines, SeedsCarryEqualDischarge) {
  // The river far downstream: all the water enters across the left edge (and a
  // little across the top and bottom); the inflow between neighbouring seeds on the
  // left edge, by Simpson's rule on the field, is one share of the total.
  const ProblemDefinition p = riverPlan(3000.0f, 0.0f);
  const PlanModel m = solved(p);
  const std::vector<PlanStreamline> lines = tracePlanStreamlines(m, p, kSquare);
  const auto inflow = [&](double y0, double y1) {
    const int n = 200;
    const double h = (y1 - y0) / n;
    double sum = 0.0;
    for (int k = 0; k <= n; ++k) sum += (k == 0 || k == n ? 1.0 : k % 2 == 1 ? 4.0 : 2.0) * m.field(0.0, y0 + k * h).qx;
    return sum * h / 3.0;
  };
  double share = 0.0;
  if (lines.size() >= 2) share = lines[1].discharge - lines[0].discharge;
  ASSERT_GT(share, 0.0);
  int compared = 0;
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    const auto& a = lines[i].points.front();
    const auto& b = lines[i + 1].points.front();
    if (std::abs(a[0]) > 1e-3 || std::abs(b[0]) > 1e-3) continue;  // seeds on the left edge only
    EXPECT_NEAR(std::abs(inflow(a[1], b[1])), share, 2e-3 * share) << i;
    ++compared;
  }
  EXPECT_GE(compared, 8);
}


TEST(PlanStreamlines, SeedsAlongALosingRiverCarryEqualDischarge) {
  // The river a little above the heads about it: it loses water, all of it to its
  // downstream side (x > 600), where the flow from upstream does not turn the water
  // back. Between neighbouring seeds on it the outflow, by Simpson's rule on the
  // field just beside it, is one share of the total. Its segments are 5 m long,
  // two steps of the tracing, each sampled twice.
  const ProblemDefinition p = riverPlan(600.0f, 14.5f, 5.0f);
  const PlanModel m = solved(p);
  const std::vector<PlanStreamline> lines = tracePlanStreamlines(m, p, kSquare);
  ASSERT_GE(lines.size(), 2u);
  const double share = lines[1].discharge - lines[0].discharge;
  const double beside = 1e-3 * 1000.0 / 400.0;  // where the seeds sit
  const auto outflow = [&](double y0, double y1) {
    const int n = 200;
    const double h = (y1 - y0) / n;
    double sum = 0.0;
    for (int k = 0; k <= n; ++k)
      sum += (k == 0 || k == n ? 1.0 : k % 2 == 1 ? 4.0 : 2.0) * m.field(600.0 + beside, y0 + k * h).qx;
    return sum * h / 3.0;
  };
  int compared = 0;
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    const auto& a = lines[i].points.front();
    const auto& b = lines[i + 1].points.front();
    if (std::abs(a[0] - 600.0) > 1.0 || std::abs(b[0] - 600.0) > 1.0) continue;  // seeds on the river only
    EXPECT_GT(a[0], 600.0);
    EXPECT_NEAR(outflow(a[1], b[1]), share, 1e-4 * share) << i;
    ++compared;
  }
  EXPECT_GE(compared, 3);
}

}  // namespace
}  // namespace quorlan::plan_streamlines_test
