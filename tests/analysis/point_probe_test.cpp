// Values at points (--probe, scripts): the calculation's own value at a node, and
// a flux that is the negative gradient of the potential, checked by central
// differences of the probed potential, for every kind.
#include "analysis/point_probe.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/flow_result.h"
#include "model/problem_kind.h"
#include "support/calculated_start_problem.h"
#include "support/registered_kinds.h"

namespace quorlan::analysis {
namespace {

class PointProbe : public ::testing::TestWithParam<int32_t> {};

ProbeValues probe(const ProblemDefinition& problem, double x, double y) {
  const ProbePoint point{x, y};
  auto values = probeValues(problem, std::span<const ProbePoint>(&point, 1));
  EXPECT_TRUE(std::holds_alternative<std::vector<ProbeValues>>(values));
  return std::get<std::vector<ProbeValues>>(values).front();
}

TEST_P(PointProbe, AtANodeTheValueIsTheGridsBitForBit) {
  const ProblemState s = quorlan::testing::calculated(GetParam());
  const bool plan = isPlanProblem(s.problem.problemType);
  const int32_t rows = s.result.resultNz;
  for (const auto& [i, j] : {std::pair{1, 1}, std::pair{s.result.resultNx / 3, rows / 2},
                             std::pair{s.result.resultNx - 2, rows - 2}}) {
    const float node = s.result.headGrid[nodeIndex(i, j, rows)];
    const ProbeValues v = probe(s.problem, s.result.xCoords[i], s.result.zCoords[j]);
    EXPECT_EQ(v.x, s.result.xCoords[i]);
    if (plan) {
      EXPECT_EQ(static_cast<float>(v.potential), node);
      EXPECT_FALSE(v.head.has_value());  // no reference head fixes the plan's constant
    } else {
      ASSERT_TRUE(v.head.has_value());
      EXPECT_EQ(static_cast<float>(*v.head), node);
    }
  }
}

TEST_P(PointProbe, TheFluxIsTheNegativeGradientOfThePotential) {
  const ProblemState s = quorlan::testing::calculated(GetParam());
  const FlowResult& r = s.result;
  const int32_t i = r.resultNx / 3, j = r.resultNz / 2;
  // Between nodes, away from the wells, the layers' interfaces and the edges.
  const double x = 0.5 * (r.xCoords[i] + r.xCoords[i + 1]);
  const double y = 0.5 * (r.zCoords[j] + r.zCoords[j + 1]);
  const double h = 0.05 * std::abs(double{r.zCoords[j + 1]} - r.zCoords[j]);
  const ProbeValues at = probe(s.problem, x, y);
  const double dx = (probe(s.problem, x + h, y).potential - probe(s.problem, x - h, y).potential) / (2 * h);
  const double dy = (probe(s.problem, x, y + h).potential - probe(s.problem, x, y - h).potential) / (2 * h);
  // The potential is the solution's single-precision value: differences carry
  // its rounding, a few units in the last place over 2h.
  const double rounding = 4.0 * std::abs(at.potential) * 6e-8 / h;
  const double scale = std::hypot(at.qx, at.qy);
  ASSERT_GT(scale, 0.0);
  EXPECT_NEAR(-dx, at.qx, 1e-3 * scale + rounding);
  EXPECT_NEAR(-dy, at.qy, 1e-3 * scale + rounding);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PointProbe, ::testing::ValuesIn(quorlan::testing::registeredProblemTypes()),
                         quorlan::testing::kindTestName);

TEST(PointProbeRefusal, AProblemTheAnalysisCannotTakeIsRefusedByName) {
  ProblemDefinition problem;
  problem.porosity = 0.0f;
  const ProbePoint point{1.0, 1.0};
  const auto values = probeValues(problem, std::span<const ProbePoint>(&point, 1));
  ASSERT_TRUE(std::holds_alternative<std::string>(values));
  EXPECT_NE(std::get<std::string>(values).find("porosity"), std::string::npos)
      << std::get<std::string>(values);
}

}  // namespace
}  // namespace quorlan::analysis
