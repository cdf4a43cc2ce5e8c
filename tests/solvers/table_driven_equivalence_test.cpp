// The table-driven solutions must give exactly the bits of the term-by-term
// evaluation, on any number of threads.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>

#include "solver_test_support.h"
#include "solvers/flow_solution.h"
#include "solvers/grid_layout.h"
#include "solvers/term_by_term.h"

namespace quorlan {
namespace {

// Solves one laid-out problem in two ways and demands identical results. Each case sets the
// problem type, applies its edit and lays out the grid once; copies of that state then go to the
// term-by-term solver and, for three thread counts, to evaluateResultGrid. The two grids are
// compared as raw bytes and the whole states with ==. Since the layout is done before the copies
// are made, a difference can only come from the solving.
struct EquivalenceCase {
  const char* name;
  int problemType;
  std::function<void(ProblemState&)> edit;
};

void PrintTo(const EquivalenceCase& c, std::ostream* os) {
  *os << c.name;
}

void solveTableDriven(ProblemState& s, int threads) {
  // Only the thread count departs from the default options.
  CalculationOptions options;
  options.threads = threads;
  evaluateResultGrid(s.problem, s.result, options);
}

// Works in place on a state whose layout is already installed. The switch mirrors the type numbers
// in the case table; type 3 arrives through the default branch.
void solveTermByTerm(ProblemState& s) {
  switch (s.problem.problemType) {
    case 0:
      term_by_term::solveSingleFlowSystem(s);
      break;
    case 1:
      term_by_term::solveMultipleFlowSystems(s);
      break;
    case 2:
      term_by_term::solveLayeredFlowSystem(s);
      break;
    default:
      term_by_term::solveWellsInUniformFlow(s);
      break;
  }
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
  // The size test comes first so that memcmp never reads past the shorter vector. Comparing bytes
  // is stricter than == on floats: 0.0 and -0.0 differ here, while a NaN matches the same NaN
  // pattern.
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

class TableDriven : public ::testing::TestWithParam<EquivalenceCase> {};

TEST_P(TableDriven, MatchesTheTermByTermEvaluationBitForBitOnAnyThreadCount) {
  ProblemState start;
  // Type and edit come before the layout, because the layout is computed from the problem's
  // extent, grid size and wells.
  start.problem.problemType = GetParam().problemType;
  // Start cases carry an empty function, and calling one would throw.
  if (GetParam().edit) GetParam().edit(start);
  testing::layOutForSolution(start);

  // Taken after the layout, so that the reference and each later copy begin with the same
  // coordinates and grid sizes.
  ProblemState reference = start;
  solveTermByTerm(reference);
  for (int threads : {1, 2, 7}) {
    // A fresh copy per thread count keeps the values of one run from standing in for those of the
    // next.
    ProblemState s = start;
    solveTableDriven(s, threads);
    EXPECT_TRUE(sameBits(s.result.headGrid, reference.result.headGrid)) << threads << " threads";
    EXPECT_TRUE(sameBits(s.result.psiGrid, reference.result.psiGrid)) << threads << " threads";
    // Also covers what lies outside the two grids, so a solver that changes the problem or leaves
    // other result fields different fails here.
    EXPECT_TRUE(s == reference) << threads << " threads";
  }
}

using testing::setGrid;
using testing::setSegments;
using testing::setWells;

// Names start with the kind of problem, whose number follows: 0 single, 1 multiple, 2 layered, 3
// wells. A size set by setGrid is the requested one; for wells the layout may still remove rows
// and insert pairs.
INSTANTIATE_TEST_SUITE_P(
    Problems, TableDriven,
    ::testing::Values(
        EquivalenceCase{"SingleStart", 0, {}},
        EquivalenceCase{"SingleDeepAndOdd", 0,
                        [](ProblemState& s) {
                          s.problem.slopeOrAmplitude = -0.37f;
                          s.problem.domainLength = 57.0f;
                          // Here pi D / L is about 7.165, so the limit is passed from k = 28 on
                          // (200.6, after 193.5 at k = 27).
                          s.problem.domainDepth = 130.0f;  // k pi D / L passes 200: clamped terms
                          setGrid(s, 37, 23);
                        }},
        EquivalenceCase{"SingleFlat", 0, [](ProblemState& s) { s.problem.slopeOrAmplitude = 0.0f; }},
        EquivalenceCase{"MultipleStart", 1, {}},
        EquivalenceCase{"MultiplePureRelief", 1,
                        [](ProblemState& s) {
                          s.problem.rightHead = 0.0f;
                          s.problem.slopeOrAmplitude = 5.0f;
                        }},
        EquivalenceCase{"MultipleFractionalWaves", 1,
                        [](ProblemState& s) {
                          // With 2.7 waves b length is no multiple of pi, so no term falls on the
                          // 0 / 0 of the relief's closed form.
                          s.problem.sineWaveCount = 2.7f;
                          s.problem.slopeOrAmplitude = -3.0f;
                          s.problem.rightHead = -10.0f;
                          s.problem.domainDepth = 300.0f;
                          setGrid(s, 43, 29);
                        }},
        EquivalenceCase{"MultipleHalfWave", 1,
                        [](ProblemState& s) {
                          // With half a wave b length is pi, which moves the 0 / 0 of the relief's
                          // closed form to k = 1, an odd term, whereas whole wave counts have it
                          // at an even one.
                          s.problem.sineWaveCount = 0.5f;
                          s.problem.domainLength = 1234.5f;
                          setGrid(s, 64, 17);
                        }},
        EquivalenceCase{"LayeredStart", 2, {}},
        EquivalenceCase{"LayeredThinAndThickLayers", 2,
                        [](ProblemState& s) {
                          s.problem.layerThickness = {1.0f, 30.0f, 0.5f};
                          // Conductivities from 1e-3 to 100 put a jump of 5000 at the upper
                          // interface and one of 20 at the lower.
                          s.problem.layerConductivity = {1e-3f, 5.0f, 100.0f};
                          setGrid(s, 31, 40);
                        }},
        EquivalenceCase{
            "LayeredSeveralSegments", 2,
            [](ProblemState& s) {
              // Three kinks, each with a change of sign in the slope, so every segment contributes
              // its own cosine to the coefficients.
              setSegments(s, {{{40.0f, 0.3f}}, {{90.0f, -0.2f}}, {{150.0f, 0.05f}}, {{200.0f, -0.4f}}});
              setGrid(s, 41, 10);
            }},
        EquivalenceCase{"LayeredFallingTableBreaksDown", 2,
                        [](ProblemState& s) {
                          setSegments(s, {{{200.0f, -0.3f}}});
                          setGrid(s, 33, 27);
                        }},
        EquivalenceCase{"LayeredThickLayersFewRows", 2,
                        [](ProblemState& s) {
                          s.problem.layerThickness = {30.0f, 30.0f, 30.0f};
                          setGrid(s, 25, 5);
                        }},
        EquivalenceCase{"LayeredDeepUnderAConductiveTop", 2,
                        [](ProblemState& s) {
                          s.problem.layerThickness = {100.0f, 100.0f, 100.0f};
                          s.problem.layerConductivity = {100.0f, 1.0f, 1.0f};
                          setGrid(s, 29, 33);
                        }},
        // Rows near the water table of a section this shallow sum all 999 terms.
        EquivalenceCase{"LayeredShallowToTheLastTerm", 2,
                        [](ProblemState& s) {
                          s.problem.layerThickness = {0.1f, 0.1f, 0.1f};
                          setGrid(s, 21, 30);
                        }},
        // No flow net, but rows whose depth factors leave [-1, 1] end early.
        EquivalenceCase{"LayeredMixedSignConductivities", 2,
                        [](ProblemState& s) {
                          s.problem.layerConductivity = {1.0f, -3.0f, 2.0f};
                          setGrid(s, 23, 26);
                        }},
        EquivalenceCase{"WellsStart", 3, {}},
        EquivalenceCase{"WellsAngledWithMany", 3,
                        [](ProblemState& s) {
                          // An oblique angle gives the uniform flow both an x and a y part.
                          s.problem.flowAngle = 37.0f;
                          s.problem.uniformVelocity = 0.05f;
                          // The wells are deliberately not in order of y, as the layout sorts
                          // them. 500 and 500.001 are closer than two offsets of 0.001 and share
                          // one row pair; the well at 2000 lies outside the plan and gets no pair,
                          // yet still acts on the fields.
                          setWells(s, {{{640.0f, 720.5f, -150.0f}},
                                       {{100.0f, 130.0f, 80.0f}},
                                       {{500.0f, 500.0f, 30.0f}},
                                       {{400.0f, 2000.0f, -20.0f}},
                                       {{333.0f, 500.001f, 10.0f}}});
                          setGrid(s, 45, 38);
                        }},
        // Grids beyond one chunk of work, so that 2 and 7 threads really share them.
        EquivalenceCase{"SingleShared", 0, [](ProblemState& s) { setGrid(s, 171, 131); }},
        EquivalenceCase{"MultipleShared", 1,
                        [](ProblemState& s) {
                          s.problem.sineWaveCount = 6.5f;
                          setGrid(s, 163, 127);
                        }},
        EquivalenceCase{"LayeredShared", 2,
                        [](ProblemState& s) {
                          setSegments(s, {{{70.0f, 0.2f}}, {{200.0f, -0.1f}}});
                          setGrid(s, 151, 121);
                        }},
        EquivalenceCase{"WellsShared", 3,
                        [](ProblemState& s) {
                          // Between 180 and 270 degrees both the cosine and the sine of the angle
                          // are negative.
                          s.problem.flowAngle = 200.0f;
                          setGrid(s, 181, 117);
                        }},
        // Many wells make each node costly, so the rows are walked in two blocks.
        EquivalenceCase{"WellsInBlocksOfRows", 3,
                        [](ProblemState& s) {
                          std::vector<std::array<float, 3>> wells;
                          // The y values run from 0.5 to 987.2 in steps of 3.3, far enough apart
                          // for a row pair each, which adds up to 600 rows to the 1000 requested.
                          // Rates alternate in sign and grow with w; the first well has rate 0.
                          for (int w = 0; w < 300; ++w)
                            wells.push_back({{37.0f * w, 3.3f * w + 0.5f, (w % 2 == 0 ? 1.0f : -1.5f) * w}});
                          setWells(s, wells);
                          setGrid(s, 5, 1000);
                        }},
        EquivalenceCase{"WellsNone", 3,
                        [](ProblemState& s) {
                          // Without wells only the uniform flow is left, and the sums over wells
                          // must cope with an empty list.
                          setWells(s, {});
                          s.problem.flowAngle = -120.0f;
                        }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorlan
