// A solution evaluated at one point gives the bits of the grid node at the same
// coordinates, and a window evaluated on its own rows leaves the document alone.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "solver_test_support.h"
#include "solvers/flow_solution.h"
#include "solvers/grid_layout.h"
#include "solvers/solution_kinds.h"
#include "support/registered_kinds.h"

namespace quorlan {
namespace {

// Comparing bit patterns is stricter than comparing floats: 0.0f and -0.0f are equal as floats but
// differ here, while a NaN matches another with the same bits, which == would reject.
uint32_t bits(float value) {
  return std::bit_cast<uint32_t>(value);
}

class PointEvaluation : public ::testing::TestWithParam<int> {};

// The coordinates are read back from the calculated result rather than recomputed, so a rounding
// difference in the position cannot cause a mismatch.
TEST_P(PointEvaluation, EqualsTheGridAtEveryNodeOfTheStartProblem) {
  const ProblemState s = testing::calculated(GetParam());
  const std::unique_ptr<FlowSolution> solution = prepareSolution(s.problem);
  ASSERT_TRUE(solution);
  const FlowResult& r = s.result;
  for (int i = 0; i < r.resultNx; ++i) {
    for (int j = 0; j < r.resultNz; ++j) {
      const HeadAndPsi point = solution->at(r.xCoords[i], r.zCoords[j]);
      ASSERT_EQ(bits(point.head), bits(r.head(i, j))) << "column " << i << " row " << j;
      ASSERT_EQ(bits(point.psi), bits(r.psi(i, j))) << "column " << i << " row " << j;
    }
  }
}

// The types come from a call, not a written list, so a type added to what it returns is tested
// here without an edit.
INSTANTIATE_TEST_SUITE_P(StartProblems, PointEvaluation,
                         ::testing::ValuesIn(quorlan::testing::registeredProblemTypes()));

TEST(GridEvaluation, OverGivenCoordinatesMatchesTheCalculatedGridOnAnyThreadCount) {
  // The evaluation of a sub-window, laid out on a copy, gives the calculation's bits
  // wherever its coordinates meet the document's nodes.
  for (int type : {0, 1, 3}) {
    const ProblemState s = testing::calculated(type);
    // Columns 10 to 19 and rows 5 to 11, so window node (0, 0) is the document's (10, 5). The
    // offsets in the comparisons below must change together with these.
    const std::vector<float> xs(s.result.xCoords.begin() + 10, s.result.xCoords.begin() + 20);
    const std::vector<float> zs(s.result.zCoords.begin() + 5, s.result.zCoords.begin() + 12);
    const std::unique_ptr<FlowSolution> solution = prepareSolution(s.problem);
    for (int threads : {1, 3}) {
      // Fresh buffers of 10 x 7 = 70 values for each thread count, so results left by the first
      // run cannot pass for those of the second.
      std::vector<float> head(xs.size() * zs.size()), psi(head.size());
      CalculationOptions options;
      options.threads = threads;
      // The row count handed over with the buffers must be the one given to nodeIndex below, or
      // values would be read from the wrong nodes.
      ASSERT_TRUE(solution->evaluateGrid(
          {xs, zs, {}}, {head.data(), psi.data(), static_cast<int64_t>(zs.size())}, options));
      for (size_t i = 0; i < xs.size(); ++i)
        for (size_t j = 0; j < zs.size(); ++j) {
          const size_t n =
              nodeIndex(static_cast<int64_t>(i), static_cast<int64_t>(j), static_cast<int64_t>(zs.size()));
          ASSERT_EQ(bits(head[n]), bits(s.result.head(i + 10, j + 5))) << type << " " << i << " " << j;
          ASSERT_EQ(bits(psi[n]), bits(s.result.psi(i + 10, j + 5))) << type << " " << i << " " << j;
        }
    }
  }
}

TEST(GridEvaluation, ATypeWithoutAKindHasNoSolution) {
  for (int32_t type : {-1, 5, 7}) {
    ProblemDefinition problem;
    problem.problemType = type;
    EXPECT_EQ(prepareSolution(problem), nullptr) << type;
    EXPECT_EQ(solutionKind(type), nullptr) << type;
  }
}

TEST(GridLayout, AWindowsLayoutOrdersTheWellsItsBandsNeedWithoutReorderingTheDocuments) {
  ProblemState document;
  testing::setWells(document, {{{800.0f, 900.0f, -50.0f}}, {{200.0f, 100.0f, 50.0f}}});
  // Copied before the layout, so that a reordering of the document's wells would show.
  const std::vector<Well> entered = document.problem.wells;
  const GridLayout window = layOutWindow(document.problem, {100.0, 300.0, 50.0, 950.0}, 51, 51);
  EXPECT_EQ(document.problem.wells, entered);
  // Entries are indices into the document's wells: well 1 at y = 100 comes before well 0 at y =
  // 900.
  EXPECT_EQ(window.wellOrder, (std::vector<int32_t>{1, 0}));  // the bands ascend with the wells' y
  // Two wells at different y give three bands: below 100, between, and above 900.
  EXPECT_EQ(window.psiBandCount, 3);
  EXPECT_EQ(asCalculated(document.problem, window).wells.front().y, 100.0f);
}

}  // namespace
}  // namespace quorlan
