// Streamlines of equal discharge in the layered problem, checked against the
// solution: K * psi is the discharge per metre below a point, the same on both
// sides of an interface, so each traced line runs on through every layer.
#include "plot/equal_discharge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "plot/flow_net_contours.h"
#include "plot/section_geometry.h"
#include "solvers/flow_solution.h"
#include "solvers/window_evaluation.h"
#include "support/calculated_start_problem.h"

namespace quorlan {
namespace {

// Every traced point of each level, in the order traced, with the pieces kept apart.
class LinesByLevel : public ContourSink {
 public:
  void piece(const ContourPiece& piece) override {
    fields.push_back(piece.field);
    lines[piece.level].emplace_back(piece.points.begin(), piece.points.end());
  }
  std::vector<std::string> fields;
  std::map<float, std::vector<std::vector<WorldPoint>>> lines;
};

// A section whose bottom layer carries nearly all the flow, so that every line of
// equal discharge has to pass the two upper layers on its way down and up.
ProblemState layeredSection() {
  return testing::calculated(2, [](ProblemState& s) {
    s.problem.layerThickness = {2.0f, 4.0f, 24.0f};
    s.problem.layerConductivity = {1.0f, 3.0f, 40.0f};
    s.problem.nx = 101;
    s.problem.nz = 91;
    s.display.equalDischarge = true;
  });
}

double conductivityAt(const ProblemDefinition& p, const std::array<double, 3>& tops, double z) {
  // An interface belongs to the layer below, as the solution takes it.
  if (z <= tops[0]) return p.layerConductivity[2];
  if (z <= tops[1]) return p.layerConductivity[1];
  return p.layerConductivity[0];
}

TEST(EqualDischarge, EveryLineCrossesEachInterfaceWithTheDischargeContinuousAlongIt) {
  ProblemState s = layeredSection();
  s.levels.psiLevelCount = 9;
  const std::unique_ptr<FlowSolution> solution = prepareSolution(s.problem);
  const std::array<double, 3> tops = layerTops(s.problem);
  LinesByLevel traced;
  traceFieldContours(s, FlowNetField::psi, traced);

  const DischargeLevels levels = dischargeLevels(s);
  ASSERT_EQ(levels.levels.size(), 9u);
  ASSERT_EQ(traced.lines.size(), 9u);
  EXPECT_TRUE(std::all_of(traced.fields.begin(), traced.fields.end(),
                          [](const std::string& f) { return f == "discharge"; }));
  // A tenth of the discharge between two lines: the error of tracing on the grid.
  const double tolerance = 0.1 * levels.interval;
  for (const auto& [level, pieces] : traced.lines) {
    SCOPED_TRACE("level " + std::to_string(level));
    std::map<double, int> crossings;  // interface height -> how often the line passes it
    for (const std::vector<WorldPoint>& line : pieces) {
      for (const WorldPoint& p : line) {
        const double discharge = conductivityAt(s.problem, tops, p.z) * solution->at(p.x, p.z).psi;
        ASSERT_NEAR(discharge, level, tolerance) << "at (" << p.x << ", " << p.z << ")";
      }
      for (size_t k = 1; k < line.size(); ++k) {
        for (const double interface : {tops[0], tops[1]}) {
          const double z0 = line[k - 1].z, z1 = line[k].z;
          if ((z0 - interface) * (z1 - interface) >= 0.0) continue;
          ++crossings[interface];
          // Where the line passes, the discharge below the interface and just above it agree.
          const double t = (interface - z0) / (z1 - z0);
          const auto x = static_cast<float>(line[k - 1].x + t * (line[k].x - line[k - 1].x));
          const double below =
              conductivityAt(s.problem, tops, interface) * solution->at(x, static_cast<float>(interface)).psi;
          const double above = conductivityAt(s.problem, tops, interface + 1e-3) *
                               solution->at(x, static_cast<float>(interface + 1e-3)).psi;
          EXPECT_NEAR(below, level, tolerance) << "below the interface at " << interface << ", x " << x;
          EXPECT_NEAR(above, level, tolerance) << "above the interface at " << interface << ", x " << x;
        }
      }
    }
    // Down from the recharge area and up to the discharge area.
    EXPECT_GE(crossings[tops[0]], 2);
    EXPECT_GE(crossings[tops[1]], 2);
  }
}

TEST(EqualDischarge, LevelsDivideTheFlowIntoEqualTubes) {
  ProblemState s = layeredSection();
  s.levels.psiLevelCount = 4;
  const std::vector<float> grid = dischargeGrid(s);
  const DischargeLevels levels = dischargeLevels(s);
  const auto [low, high] = std::minmax_element(grid.begin(), grid.end());
  ASSERT_EQ(levels.levels.size(), 4u);
  EXPECT_NEAR(levels.interval, (*high - *low) / 5.0, 1e-6 * (*high - *low));
  for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(levels.levels[k], *low + (k + 1) * levels.interval, 1e-4);
  // The discharge through the whole section, K * psi at its top, is continuous
  // where the per-layer psi jumps by the conductivity ratio.
  const FlowResult& r = s.result;
  const int32_t m = r.resultNz / 3;
  const int column = r.resultNx / 3;
  EXPECT_NEAR(grid[r.node(column, m - 1)], grid[r.node(column, m)], 0.05 * levels.interval);
  EXPECT_GT(std::fabs(r.psi(column, m - 1) - r.psi(column, m)), 0.5 * std::fabs(r.psi(column, m - 1)));
}

// Looking closer at a part of the section shows the same streamlines, running on
// across the interfaces inside it.
TEST(EqualDischarge, AZoomedViewKeepsTheLinesOfTheWholePicture) {
  const ProblemState document = layeredSection();
  const DischargeLevels whole = dischargeLevels(document);
  const std::optional<EvaluatedWindow> zoomed = evaluateWindow(document, WorldRect{20, 120, 15, 29});
  ASSERT_TRUE(zoomed);
  EXPECT_EQ(dischargeLevels(zoomed->state, &zoomed->window), whole);
  LinesByLevel traced;
  traceFieldContours(zoomed->state, FlowNetField::psi, traced, {}, &zoomed->window);
  ASSERT_FALSE(traced.lines.empty());
  const std::array<double, 3> tops = layerTops(document.problem);
  int crossing = 0;
  for (const auto& [level, pieces] : traced.lines) {
    EXPECT_NE(std::find(whole.levels.begin(), whole.levels.end(), level), whole.levels.end()) << level;
    for (const std::vector<WorldPoint>& line : pieces)
      for (size_t k = 1; k < line.size(); ++k)
        crossing += (line[k - 1].z - tops[1]) * (line[k].z - tops[1]) < 0;
  }
  EXPECT_GT(crossing, 0);  // the upper interface lies inside the view
}

TEST(EqualDischarge, OnlyTheLayeredProblemDrawsIt) {
  for (int type : {0, 1, 2, 3}) {
    ProblemState s = testing::calculated(type);
    EXPECT_FALSE(drawsEqualDischarge(s)) << type;
    s.display.equalDischarge = true;
    EXPECT_EQ(drawsEqualDischarge(s), type == 2) << type;
    LinesByLevel traced;
    traceFieldContours(s, FlowNetField::psi, traced);
    ASSERT_FALSE(traced.fields.empty()) << type;
    EXPECT_EQ(traced.fields.front(), type == 2 ? "discharge" : "psi") << type;
  }
}

}  // namespace
}  // namespace quorlan
