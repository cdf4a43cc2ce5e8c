/*
 * Checks that calculate turns down unusable input with a message naming the parameter and leaves
 * the state as it was. Each table entry edits a default state of one problem type; the shared test
 * keeps a copy, runs the calculation, looks for the expected text and compares the two states. The
 * separate tests at the end mark the other side of the rules, with input that looks similar but
 * has to be accepted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>

#include "model/limits.h"
#include "solver_test_support.h"
#include "solvers/calculate.h"

namespace quorlan {
namespace {

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// NaN never compares equal; the cases put NaN only into these fields.
void scrubNaN(ProblemState& s) {
  // A new case that puts NaN into another field needs that field here too; otherwise the
  // comparison fails even when the calculation changed nothing.
  for (float* v : {&s.problem.domainLength, &s.problem.uniformVelocity, &s.problem.slopeOrAmplitude})
    if (std::isnan(*v)) *v = 0.0f;
  for (Well& w : s.problem.wells)
    if (std::isnan(w.y)) w.y = 0.0f;
}

struct RefusalCase {
  const char* name;
  int problemType;
  std::function<void(ProblemState&)> edit;
  const char* expected;  // part of the message that names the parameter
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name;
}

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, NamesTheParameterAndChangesNothing) {
  const RefusalCase& c = GetParam();
  ProblemState before;
  // The type is set before the edit, so an edit works on the state of its own problem type and
  // could still replace it.
  before.problem.problemType = c.problemType;
  c.edit(before);
  ProblemState s = before;
  const std::optional<std::string> refusal = calculate(s);
  // Stops the test here when nothing was refused, since the next check dereferences the optional.
  ASSERT_TRUE(refusal.has_value());
  EXPECT_NE(refusal->find(c.expected), std::string::npos) << *refusal;
  // Both copies are scrubbed only after the call, so the calculation still meets the NaN.
  scrubNaN(s);
  scrubNaN(before);
  EXPECT_TRUE(s == before);
  // A refused run must not enable the drawing, as a successful one does.
  EXPECT_EQ(s.display.headReady.stored(), 0);
}

void grid(ProblemState& s, int nx, int nz) {
  testing::setGrid(s, nx, nz);
}

// The expected texts are fragments, matched anywhere in the message. For the plan of type 3 the
// message calls the rows Ny although the field is still nz. Negative zero counts as zero, both for
// a length and for a conductivity.
INSTANTIATE_TEST_SUITE_P(
    Cases, Refusal,
    ::testing::Values(
        RefusalCase{"OneColumn", 0, [](ProblemState& s) { grid(s, 1, 51); }, "Nx (nx) is 1"},
        RefusalCase{"NoRows", 1, [](ProblemState& s) { grid(s, 51, 0); }, "Nz (nz) is 0"},
        RefusalCase{"OneRowOfPlan", 3, [](ProblemState& s) { grid(s, 51, 1); }, "Ny (nz) is 1"},
        RefusalCase{"NegativeColumns", 2, [](ProblemState& s) { s.problem.nx = -4; }, "Nx (nx) is -4"},
        RefusalCase{"ZeroLengthSingle", 0, [](ProblemState& s) { s.problem.domainLength = 0; }, "Length (domainLength) is 0"},
        RefusalCase{"ZeroLengthMultiple", 1, [](ProblemState& s) { s.problem.domainLength = 0; }, "domainLength"},
        RefusalCase{"ZeroLengthLayered", 2, [](ProblemState& s) { s.problem.domainLength = -0.0f; }, "domainLength"},
        RefusalCase{"ZeroDepth", 0, [](ProblemState& s) { s.problem.domainDepth = 0; }, "Depth (domainDepth) is 0"},
        RefusalCase{"NegativeDepth", 1, [](ProblemState& s) { s.problem.domainDepth = -5; }, "Depth (domainDepth) is -5"},
        RefusalCase{"NoSineWaves", 1, [](ProblemState& s) { s.problem.sineWaveCount = 0; }, "sineWaveCount"},
        RefusalCase{"WavesBelowTheSmallestFloat", 1, [](ProblemState& s) { s.problem.sineWaveCount = 1e-44f; },
                    "too small for the length"},
        RefusalCase{"WavesBeyondTheLargestFloat", 1,
                    [](ProblemState& s) {
                      // Each value is finite alone, but 3e38 waves over a length of 1e-30 make a
                      // ratio of 3e68, beyond the largest float of about 3.4e38. The case before
                      // fails at the other end, where 1e-44 over the default 200 falls below the
                      // smallest float.
                      s.problem.sineWaveCount = 3e38f;
                      s.problem.domainLength = 1e-30f;
                    },
                    "too large for the length"},
        RefusalCase{"ZeroConductivity", 2, [](ProblemState& s) { s.problem.layerConductivity[1] = 0; },
                    "layerConductivity[1]) is 0; it must be above 0."},
        RefusalCase{"NegativeConductivity", 2, [](ProblemState& s) { s.problem.layerConductivity[2] = -1.5f; },
                    "Hydraulic conductivity of layer 3 (layerConductivity[2]) is -1.5; it must be above 0."},
        RefusalCase{"NegativeZeroConductivity", 2, [](ProblemState& s) { s.problem.layerConductivity[0] = -0.0f; },
                    "layerConductivity[0]) is -0; it must be above 0."},
        RefusalCase{"ZeroThickness", 2, [](ProblemState& s) { s.problem.layerThickness[0] = 0; }, "layerThickness[0]"},
        RefusalCase{"NegativeThickness", 2, [](ProblemState& s) { s.problem.layerThickness[2] = -1; },
                    "layerThickness[2]"},
        RefusalCase{"NoSegments", 2, [](ProblemState& s) { testing::setSegments(s, {}); }, "slopeCount"},
        RefusalCase{"TooManySegments", 2,
                    [](ProblemState& s) {
                      // One entry over the limit, 1001 segments, is the smallest list that has to
                      // be refused.
                      testing::setSegments(s, std::vector<std::array<float, 2>>(limits::kMaxSegments + 1, {1.0f, 0.1f}));
                    },
                    "at most 1000"},
        RefusalCase{"ThinAquiferWithWells", 3, [](ProblemState& s) { s.problem.aquiferThickness = 0; }, "aquiferThickness"},
        RefusalCase{"ZeroWidthPlan", 3, [](ProblemState& s) { s.problem.wellDomainXMax = 0; }, "wellDomainXMax"},
        RefusalCase{"ZeroHeightPlan", 3, [](ProblemState& s) { s.problem.wellDomainYMin = 1000; }, "wellDomainYMax"},
        RefusalCase{"ReversedPlan", 3, [](ProblemState& s) { s.problem.wellDomainYMax = -1; }, "wellDomainYMin"},
        RefusalCase{"TooManyWells", 3,
                    [](ProblemState& s) {
                      testing::setWells(s, std::vector<std::array<float, 3>>(limits::kMaxWells + 1, {1.0f, 1.0f, 1.0f}));
                    },
                    "at most 1000"},
        RefusalCase{"InfiniteSlope", 0, [](ProblemState& s) { s.problem.slopeOrAmplitude = kInf; }, "slopeOrAmplitude"},
        RefusalCase{"NaNLength", 1, [](ProblemState& s) { s.problem.domainLength = kNaN; }, "domainLength"},
        RefusalCase{"InfiniteSegmentSlope", 2, [](ProblemState& s) { s.problem.segments[0].slope = -kInf; },
                    "segmentSlopes[0]"},
        RefusalCase{"NaNVelocity", 3, [](ProblemState& s) { s.problem.uniformVelocity = kNaN; }, "uniformVelocity"},
        RefusalCase{"NaNWellY", 3, [](ProblemState& s) { s.problem.wells[1].y = kNaN; }, "wellY[1]"},
        RefusalCase{"TooManyNodes", 0, [](ProblemState& s) { s.problem.nx = 5000; s.problem.nz = 4001; }, "limit of 20000000 nodes"},
        RefusalCase{"TooManyNodesWithWellRows", 3,
                    [](ProblemState& s) {
                      // With the added rows the count is 10000 * (1999 + 4) = 20030000, the figure
                      // the message quotes; the entered grid alone would pass.
                      s.problem.nx = 10000;
                      s.problem.nz = 1999;  // 19.99 million, but the two wells add 4 rows
                    },
                    "20030000 with the rows beside the wells"},
        RefusalCase{"TooManyNodesWithLayerRows", 2,
                    [](ProblemState& s) {
                      // As entered this is 12.5 million nodes, within the limit. Raising the 5
                      // rows to the 9 the layers need makes 22.5 million.
                      s.problem.nx = 2'500'000;
                      s.problem.nz = 5;
                    },
                    "with the 9 rows the layers need"},
        RefusalCase{"OverflowingVelocity", 3, [](ProblemState& s) { s.problem.uniformVelocity = 1e38f; }, "not finite"},
        RefusalCase{"OverflowingSlope", 0, [](ProblemState& s) { s.problem.slopeOrAmplitude = 3e38f; }, "not finite"},
        RefusalCase{"WellsRemoveTheOnlyRows", 3,
                    [](ProblemState& s) {
                      // The only two rows lie on the plan's edges at y 0 and 1000, exactly where
                      // the two wells sit.
                      grid(s, 11, 2);
                      testing::setWells(s, {{{100.0f, 0.0f, 5.0f}}, {{300.0f, 1000.0f, -5.0f}}});
                    },
                    "Fewer than 2 grid rows"},
        RefusalCase{"BrokenLists", 3, [](ProblemState& s) { s.fileOnly.wellRow.clear(); }, "inconsistent"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Refusal, NonFiniteParametersOfOtherProblemsDoNotMatter) {
  ProblemState s;
  s.problem.problemType = 0;
  // Infinite velocity, zero conductivity and zero waves are each refused for types 3, 2 and 1.
  // Type 0 uses none of them, so the checks must depend on the problem type.
  s.problem.uniformVelocity = kInf;
  s.problem.layerConductivity[0] = 0;
  s.problem.sineWaveCount = 0;
  EXPECT_FALSE(calculate(s).has_value());
}

TEST(Refusal, AThinAquiferWithoutWellsIsUniformFlowAlone) {
  ProblemState s;
  testing::setWells(s, {});
  // The same thickness of 0 is refused when the plan has wells; without them it must not matter.
  s.problem.aquiferThickness = 0;
  EXPECT_FALSE(calculate(s).has_value());
}

TEST(Refusal, GridsAtTheNodeCapAreCalculated) {
  ProblemState s;
  s.problem.problemType = 5;  // no solution runs, so this is quick
  testing::setGrid(s, 4000, 5000);
  // 4000 * 5000 is exactly 20000000, so the limit itself is still allowed. The refused 5000 by
  // 4001 grid has 20005000 nodes.
  EXPECT_EQ(estimatedNodeCount(s.problem), limits::kMaxNodes);
  EXPECT_FALSE(calculate(s).has_value());
}

}  // namespace
}  // namespace quorlan
