// The fields of a zoomed view, evaluated anew over the visible rectangle.
#include "solvers/window_evaluation.h"

#include <gtest/gtest.h>

#include <bit>

#include "kinds/layered/solvers/layered_discharge.h"
#include "model/problem_kind.h"
#include "solver_test_support.h"
#include "solvers/flow_solution.h"
#include "support/registered_kinds.h"

namespace quorlan {
namespace {

// Tests evaluateWindow, which recomputes a document's fields over a visible rectangle. A start
// problem is calculated, a window of it is evaluated, and the nodes are compared with the point
// solution, with layeredDischarge or with the document's own grids. Further cases look at the rows
// beside a well cut, the layer given to each row, and the results when no field is ready or a
// cancel is set. The point comparisons go through the bit patterns of the floats, so a last-digit
// difference fails, and so does 0 against -0.
uint32_t bits(float value) {
  return std::bit_cast<uint32_t>(value);
}

class WindowEvaluation : public ::testing::TestWithParam<int> {};

// Every node of the window is the solution at that point, not a value of the
// document's grid, and the document's node count is kept.
TEST_P(WindowEvaluation, EveryNodeIsTheSolutionAtItsPointOverTheWindow) {
  const ProblemState document = testing::calculated(GetParam());
  const WorldRect domain = extentOf(document.result);
  // A tenth of the domain each way, off its edges: an x range of 0 to 1000 gives 300 to 400.
  const WorldRect visible{domain.xMin + 0.3 * domain.width(), domain.xMin + 0.4 * domain.width(),
                          domain.zMin + 0.45 * domain.height(), domain.zMin + 0.55 * domain.height()};
  const std::optional<EvaluatedWindow> window = evaluateWindow(document, visible);
  ASSERT_TRUE(window);
  const FlowResult& r = window->state.result;
  EXPECT_EQ(window->window.domain, domain);
  // WorldRect holds doubles and the result floats, so the expected limit is narrowed the same way
  // before the exact comparison.
  EXPECT_EQ(r.plotXMin, static_cast<float>(visible.xMin));
  EXPECT_EQ(r.plotZMax, static_cast<float>(visible.zMax));
  EXPECT_EQ(r.resultNx, document.problem.nx);
  EXPECT_GE(r.resultNz, document.problem.nz);  // the wells add rows beside their cuts
  EXPECT_EQ(r.xCoords[0], r.plotXMin);
  EXPECT_EQ(r.xCoords[r.resultNx - 1], r.plotXMax);
  EXPECT_EQ(window->state.levels, document.levels);
  EXPECT_EQ(window->state.display, document.display);

  const std::unique_ptr<FlowSolution> solution = prepareSolution(document.problem);
  const bool layered = problemKindOf(document.problem.problemType) == ProblemKind::layered;
  // Only a sample is compared, each seventh column and fifth row; a fault confined to the nodes
  // between would pass.
  for (int i = 0; i < r.resultNx; i += 7) {
    for (int j = 0; j < r.resultNz; j += 5) {
      // The point is taken from the result's own float coordinates, so both sides start from the
      // same input.
      const HeadAndPsi point = solution->at(r.xCoords[i], r.zCoords[j]);
      ASSERT_EQ(bits(point.head), bits(r.head(i, j))) << i << ", " << j;
      if (!layered) {
        ASSERT_EQ(bits(point.psi), bits(r.psi(i, j))) << i << ", " << j;
        continue;
      }
      // The layered section's psi is its close series' K psi at the point, over K.
      const int8_t layer = window->window.rowLayers[static_cast<size_t>(j)];
      const std::vector<float> discharge =
          layeredDischarge(document.problem, {std::span<const float>(&r.xCoords[i], 1),
                                              std::span<const float>(&r.zCoords[j], 1),
                                              std::span<const int8_t>(&layer, 1)});
      // Layers count from 1 at the top while the conductivities are indexed from 0, so layer 3
      // reads entry 2.
      const double k = document.problem.layerConductivity[static_cast<size_t>(layer - 1)];
      ASSERT_EQ(bits(static_cast<float>(discharge.at(0) / k)), bits(r.psi(i, j))) << i << ", " << j;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(StartProblems, WindowEvaluation,
                         ::testing::ValuesIn(quorlan::testing::registeredProblemTypes()));

TEST(WindowEvaluation, TheWholeDomainGivesTheCalculationsGrid) {
  // Type 2 is left out because its window rows are evenly spaced and ignore the layer layout.
  for (int type : {0, 1, 3}) {
    SCOPED_TRACE(type);
    const ProblemState document = testing::calculated(type);
    const auto window = evaluateWindow(document, extentOf(document.result));
    ASSERT_TRUE(window);
    const FlowResult& r = window->state.result;
    ASSERT_EQ(r.resultNz, document.result.resultNz);
    // Only the first resultNz entries are rows in use; whatever follows them must not affect the
    // comparison.
    const auto rows = [](const FlowResult& result) {
      return std::vector<float>(result.zCoords.begin(), result.zCoords.begin() + result.resultNz);
    };
    EXPECT_EQ(rows(r), rows(document.result));
    EXPECT_EQ(r.headGrid, document.result.headGrid);
    EXPECT_EQ(r.psiGrid, document.result.psiGrid);
    if (type == 3) {
      EXPECT_EQ(r.psiBandCount, document.result.psiBandCount);
      EXPECT_EQ(r.psiBandEnd[0], document.result.psiBandEnd[0]);
    }
  }
}

TEST(WindowEvaluation, AWellInsideKeepsItsCutBetweenTwoBands) {
  const ProblemState document = testing::calculated(3, [](ProblemState& s) {
    testing::setWells(s, {{800.0f, 500.0f, -200.0f}, {200.0f, 500.0f, 200.0f}});
  });
  // In x the window holds the well at 200 but not the one at 800.
  const auto window = evaluateWindow(document, WorldRect{150.0, 250.0, 490.5, 590.5});  // no row at 500
  ASSERT_TRUE(window);
  const FlowResult& r = window->state.result;
  // One cut (both wells at y = 500) in the window: two bands, the rows 0.001
  // either side of it.
  ASSERT_EQ(r.psiBandCount, 2);
  // This entry is the index of the last row under the cut, whereas the last band's entry equals
  // the row count.
  const int below = r.psiBandEnd[0];
  EXPECT_FLOAT_EQ(r.zCoords[below], 499.999f);
  EXPECT_FLOAT_EQ(r.zCoords[below + 1], 500.001f);
  EXPECT_EQ(r.psiBandEnd[1], r.resultNz);
  EXPECT_EQ(r.resultNz, document.problem.nz + 2);
}

TEST(WindowEvaluation, LayeredRowsTakeTheirLayerFromTheirHeight) {
  const ProblemState document = testing::calculated(2);
  // Thicknesses run from the top layer down and heights from the base up, so the bottom layer's
  // thickness is the height of the lower interface.
  const double lower = document.problem.layerThickness[2];
  const double upper = lower + document.problem.layerThickness[1];
  // Reaches from 1 below the lower interface to 0.5 above the upper one, so the rows cross both.
  const auto window = evaluateWindow(document, WorldRect{50.0, 60.0, lower - 1.0, upper + 0.5});
  ASSERT_TRUE(window);
  const FlowResult& r = window->state.result;
  ASSERT_EQ(window->window.rowLayers.size(), static_cast<size_t>(r.resultNz));
  EXPECT_EQ(r.resultNz, document.problem.nz);  // evenly spaced, no layer layout
  for (int j = 0; j < r.resultNz; ++j) {
    const double z = r.zCoords[j];
    // A row exactly on an interface belongs to the layer beneath it.
    EXPECT_EQ(window->window.rowLayers[j], z <= lower ? 3 : z <= upper ? 2 : 1) << z;
  }
  EXPECT_DOUBLE_EQ(window->window.layerTops[1], upper);
  EXPECT_DOUBLE_EQ(window->window.layerTops[2], lower);
}

TEST(WindowEvaluation, NothingToDrawGivesNoFieldsAndACancelGivesNothing) {
  ProblemState document = testing::calculated(1);
  document.display.headReady.set(false);
  document.display.psiReady.set(false);
  const WorldRect visible{100.0, 200.0, 10.0, 20.0};
  const auto bare = evaluateWindow(document, visible);
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->state.result.resultNx, 0);
  EXPECT_EQ(bare->state.result.plotXMax, 200.0f);  // the frame and axes still have their window

  // With head ready again there is a field to evaluate, so the empty result below comes from the
  // cancel flag, already set before the call.
  document.display.headReady.set(true);
  std::atomic<bool> cancel{true};
  CalculationOptions options;
  options.cancel = &cancel;
  EXPECT_FALSE(evaluateWindow(document, visible, options));
}

}  // namespace
}  // namespace quorlan
