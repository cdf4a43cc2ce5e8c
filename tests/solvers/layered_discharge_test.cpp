// The layered section's discharge K psi, summed closely for the streamlines of
// equal discharge and zoomed views, against the series summed to convergence
// (tests/support/layered_discharge_reference.h).
#include "kinds/layered/solvers/layered_discharge.h"

#include <limits>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "kinds/layered/solvers/layered_flow.h"
#include "model/layer_discharge.h"
#include "solver_test_support.h"
#include "solvers/window_evaluation.h"
#include "support/layered_discharge_reference.h"

namespace quorlan {
namespace {

struct DischargeCase {
  const char* name;
  std::array<float, 3> conductivity;
  std::array<float, 3> thickness;
  std::vector<std::array<float, 2>> segments;
};

void PrintTo(const DischargeCase& c, std::ostream* os) {
  *os << c.name;
}

ProblemState calculatedCase(const DischargeCase& c) {
  return testing::calculated(2, [&c](ProblemState& s) {
    s.problem.layerConductivity = c.conductivity;
    s.problem.layerThickness = c.thickness;
    s.problem.domainLength = c.segments.back()[0];
    testing::setSegments(s, c.segments);
  });
}

// Largest difference of `grid` from the reference at the result's nodes (every
// third column), as a fraction of the reference's range.
double worstError(const ProblemState& s, const std::vector<float>& grid) {
  const FlowResult& r = s.result;
  const testing::LayeredReference reference(s.problem);
  const std::vector<int8_t> layers = layeredRowLayers(r.resultNz);
  std::vector<double> xs;
  std::vector<int> columns;
  for (int i = 0; i < r.resultNx; i += 3) xs.push_back(r.xCoords[i]), columns.push_back(i);
  double low = INFINITY, high = -INFINITY, worst = 0.0;
  for (int j = 0; j < r.resultNz; ++j) {
    const std::vector<double> row = reference.row(xs, r.zCoords[j], layers[j], j + 1 == r.resultNz);
    for (size_t c = 0; c < columns.size(); ++c) {
      low = std::min(low, row[c]);
      high = std::max(high, row[c]);
      worst = std::max(worst, std::fabs(grid[r.node(columns[c], j)] - row[c]));
    }
  }
  return worst / (high - low);
}

class LayeredDischarge : public ::testing::TestWithParam<DischargeCase> {};

// The close evaluation is within 0.2 % of K psi's range at every node, the top
// row included; the grid's own psi, which is kept, is off by up to 0.63 % in
// these cases (ConductiveMiddle).
TEST_P(LayeredDischarge, IsWithinATwoThousandthOfTheConvergedSeriesAtEveryNode) {
  const ProblemState s = calculatedCase(GetParam());
  const FlowResult& r = s.result;
  const std::vector<float> closer = layeredDischarge(
      s.problem, {std::span<const float>(r.xCoords.data(), static_cast<size_t>(r.resultNx)),
                  std::span<const float>(r.zCoords.data(), static_cast<size_t>(r.resultNz)),
                  layeredRowLayers(r.resultNz)});
  ASSERT_EQ(closer.size(), static_cast<size_t>(r.resultNx) * r.resultNz);
  const double error = worstError(s, closer);
  EXPECT_LT(error, 0.002);
  RecordProperty("closer", std::to_string(error));
}

INSTANTIATE_TEST_SUITE_P(
    Contrasts, LayeredDischarge,
    ::testing::Values(
        DischargeCase{"Start", {1, 10, 1}, {10, 10, 10}, {{{200, 0.5f}}}},
        DischargeCase{"ConductiveMiddle", {1, 100, 1}, {10, 10, 10}, {{{120, 0.3f}}, {{200, -0.1f}}}},
        DischargeCase{"ConductiveBase", {5, 1, 100}, {10, 10, 10}, {{{120, 0.3f}}, {{200, -0.1f}}}},
        DischargeCase{"TightMiddle", {2, 0.01f, 20}, {10, 10, 10}, {{{120, 0.3f}}, {{200, -0.1f}}}},
        DischargeCase{"ConductiveTop", {100, 1, 1}, {10, 10, 10}, {{{200, 0.5f}}}},
        DischargeCase{"Shallow", {1, 100, 1}, {1, 1, 1}, {{{120, 0.3f}}, {{200, -0.1f}}}},
        DischargeCase{"Deep", {1, 100, 1}, {60, 60, 60}, {{{80, 0.4f}}, {{130, -0.2f}}, {{200, 0.1f}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A zoomed view's psi is the close series' K psi over each row's conductivity.
TEST(LayeredDischarge, AZoomedViewShowsTheCloseSeries) {
  const ProblemState s = calculatedCase({"", {1, 100, 1}, {10, 10, 10}, {{{120, 0.3f}}, {{200, -0.1f}}}});
  const std::optional<EvaluatedWindow> window = evaluateWindow(s, {60, 140, 5, 25});
  ASSERT_TRUE(window);
  const FlowResult& r = window->state.result;
  const std::vector<float> closer = layeredDischarge(
      s.problem, {std::span<const float>(r.xCoords.data(), static_cast<size_t>(r.resultNx)),
                  std::span<const float>(r.zCoords.data(), static_cast<size_t>(r.resultNz)),
                  window->window.rowLayers});
  ASSERT_EQ(closer.size(), r.psiGrid.size());
  for (int j = 0; j < r.resultNz; ++j) {
    const float k = s.problem.layerConductivity[window->window.rowLayers[j] - 1];
    for (int i = 0; i < r.resultNx; ++i)
      ASSERT_EQ(r.psi(i, j), static_cast<float>(closer[r.node(i, j)] / static_cast<double>(k))) << i << ", " << j;
  }
}

TEST(LayeredDischarge, IsTheSameBitsOnAnyThreadCountAndNothingWhenCancelled) {
  const ProblemState s = calculatedCase({"", {1, 100, 1}, {10, 10, 10}, {{{120, 0.3f}}, {{200, -0.1f}}}});
  const FlowResult& r = s.result;
  const std::vector<int8_t> layers = layeredRowLayers(r.resultNz);
  const GridCoordinates grid{std::span<const float>(r.xCoords.data(), static_cast<size_t>(r.resultNx)),
                             std::span<const float>(r.zCoords.data(), static_cast<size_t>(r.resultNz)), layers};
  CalculationOptions one, three;
  one.threads = 1;
  three.threads = 3;
  EXPECT_EQ(layeredDischarge(s.problem, grid, one), layeredDischarge(s.problem, grid, three));
  std::atomic<bool> cancel{true};
  CalculationOptions cancelled;
  cancelled.cancel = &cancel;
  EXPECT_TRUE(layeredDischarge(s.problem, grid, cancelled).empty());
  ProblemDefinition refused = s.problem;
  refused.segments.clear();
  EXPECT_TRUE(layeredDischarge(refused, grid).empty());
}

}  // namespace
}  // namespace quorlan

namespace quorlan {
namespace {

// A drawing may show the last results of a problem since changed into one the
// calculation refuses: the close evaluation then has nothing to give (and must
// not divide by a length of 0), so the picture falls back to the grid's psi.
TEST(LayeredDischargeOfARefusedProblem, GivesNothing) {
  ProblemDefinition p;
  p.problemType = 2;
  const std::vector<float> xs{0.0f, 100.0f}, zs{0.0f, 15.0f};
  const std::vector<int8_t> layers{3, 2};
  for (const float length : {0.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    p.domainLength = length;
    EXPECT_TRUE(layeredDischarge(p, {xs, zs, layers}).empty()) << length;
  }
}

}  // namespace
}  // namespace quorlan
