// Laying out, calculating and evaluating a window read the definition and never
// write it; what a calculation stores back is the one compatibility step.
#include "solvers/grid_layout.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <variant>

#include "model/same_bits.h"
#include "solver_test_support.h"
#include "solvers/calculate.h"
#include "solvers/window_evaluation.h"

namespace quorlan {
namespace {

struct LayoutCase {
  const char* name;
  int32_t problemType;
  // A definition a calculation stores differently: wells out of order, fewer rows
  // than the layers need, a depth that is not the layers' sum.
  std::function<void(ProblemState&)> edit;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.name;
}

class LayingOut : public ::testing::TestWithParam<LayoutCase> {
 protected:
  ProblemState start() const {
    ProblemState s;
    s.problem.problemType = GetParam().problemType;
    if (GetParam().edit) GetParam().edit(s);
    return s;
  }
};

TEST_P(LayingOut, NeverChangesTheDefinition) {
  const ProblemState s = start();
  const ProblemDefinition entered = s.problem;
  const WorldRect extent = problemExtent(s.problem);
  const GridLayout layout = layOut(s.problem, extent, s.problem.nx, s.problem.nz);
  const WorldRect part{extent.xMin, extent.xMin + extent.width() / 3, extent.zMin, extent.zMax};
  layOutWindow(s.problem, part, s.problem.nx, s.problem.nz);
  const std::variant<Calculation, std::string> outcome = calculateResult(s);
  ASSERT_TRUE(std::holds_alternative<Calculation>(outcome)) << std::get<std::string>(outcome);
  EXPECT_TRUE(sameBits(s.problem, entered));

  // A window of the calculated state lays out its own rows and leaves the definition too.
  ProblemState drawn = s;
  takeOverCalculation(drawn, Calculation(std::get<Calculation>(outcome)));
  EXPECT_TRUE(sameBits(drawn.problem, entered));
  ASSERT_TRUE(evaluateWindow(drawn, part).has_value());
  EXPECT_TRUE(sameBits(drawn.problem, entered));
  EXPECT_EQ(std::get<Calculation>(outcome).layout.zs, layout.zs);
}

TEST_P(LayingOut, TheCommandStoresWhatTheCompatibilityStepStoresOnceAndForAll) {
  ProblemState s = start();
  const ProblemDefinition entered = s.problem;
  const GridLayout layout = layOut(s.problem, problemExtent(s.problem), s.problem.nx, s.problem.nz);
  std::vector<int32_t> order;
  ASSERT_EQ(calculate(s, {}, &order), std::nullopt);
  EXPECT_EQ(order, layout.wellOrder);
  EXPECT_TRUE(sameBits(s.problem, asCalculated(entered, layout)));
  // Stored twice, or laid out again from what was stored, it stays (the batch
  // command stores it before calculating).
  ProblemDefinition twice = s.problem;
  storeAsCalculated(twice, layOut(twice, problemExtent(twice), twice.nx, twice.nz));
  EXPECT_TRUE(sameBits(twice, s.problem));
}

INSTANTIATE_TEST_SUITE_P(Kinds, LayingOut,
                         ::testing::Values(LayoutCase{"Single", 0, {}}, LayoutCase{"Multiple", 1, {}},
                                           LayoutCase{"LayeredWithFewRows", 2,
                                                      [](ProblemState& s) {
                                                        testing::setGrid(s, 21, 5);
                                                        s.problem.domainDepth = 123.0f;
                                                      }},
                                           LayoutCase{"WellsOutOfOrder", 3,
                                                      [](ProblemState& s) {
                                                        testing::setWells(s, {{{800.0f, 900.0f, -50.0f}},
                                                                              {{200.0f, 100.0f, 50.0f}},
                                                                              {{500.0f, 900.0f, 20.0f}},
                                                                              {{300.0f, 450.0f, -10.0f}}});
                                                      }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LayingOutWells, TheOrderIsTheStableOrderByY) {
  ProblemState s;
  testing::setWells(s, {{{1, 500, 1}}, {{2, 300, 2}}, {{3, 500, 3}}, {{4, 100, 4}}, {{5, 300, 5}}});
  const GridLayout layout = layOut(s.problem, problemExtent(s.problem), 51, 51);
  EXPECT_EQ(layout.wellOrder, (std::vector<int32_t>{3, 1, 4, 0, 2}));
  EXPECT_EQ(asCalculated(s.problem, layout).wells[2], (Well{5, 300, 5}));
}

}  // namespace
}  // namespace quorlan
