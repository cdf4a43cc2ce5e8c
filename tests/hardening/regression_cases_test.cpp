// The smallest parameter sets that showed a fault in the hostile-parameter
// sets; each stays here as a regression case of its finding in FINDINGS.md.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>

#include "common/checking_surface.h"
#include "common/state_checks.h"
#include "known_faults.h"
#include "plot/flow_net_drawing.h"
#include "solvers/calculate.h"

namespace quorlan::hardening {
namespace {

struct RegressionCase {
  const char* name;
  const char* fault;  // the known fault it shows while open, or nullptr
  std::function<void(ProblemState&)> set;
  // What else the result must show, as a failure text (empty when it holds).
  std::function<std::string(const ProblemState&)> expect = nullptr;
  bool refused = false;    // the calculation must refuse the set
  bool mayRefuse = false;  // refusing the set is as good as computing it soundly
  // A change after the calculation, as a document may hold it, before the drawing.
  std::function<void(ProblemState&)> afterwards = nullptr;
};

// The head of a water table rising by `rise` along the top must span about that much.
std::function<std::string(const ProblemState&)> headSpans(double rise) {
  return [rise](const ProblemState& s) -> std::string {
    const double span = static_cast<double>(s.result.headMax) - s.result.headMin;
    if (span >= 0.9 * rise && span <= 1.1 * rise) return {};
    return "the head spans " + std::to_string(span) + " instead of about " + std::to_string(rise);
  };
}

void noWells(ProblemState& s) {
  s.problem.wells.clear();
}

const RegressionCase kCases[] = {
    {"ExtremesBeyondTheSentinelInPlan", "F1",
     [](ProblemState& s) {
       noWells(s);
       s.problem.uniformVelocity = -1e30f;
       s.problem.wellDomainXMin = 1.0f;
       s.problem.wellDomainYMin = 1.0f;
     }},
    {"ExtremesBeyondTheSentinelInSection", "F1",
     [](ProblemState& s) {
       s.problem.problemType = 0;
       s.problem.slopeOrAmplitude = -0.752394021f;
       s.problem.domainDepth = 474.533997f;
       s.problem.domainLength = -1.96703007e+38f;
       s.problem.nx = 7;
       s.problem.nz = 40;
     }},
    {"LevelsAccumulatedPastTheMaximum", "F2",
     [](ProblemState& s) {
       s.problem.problemType = 0;
       s.problem.nx = 36;
       s.problem.nz = 29;
       s.problem.slopeOrAmplitude = 1.24007954e-07f;
       s.problem.domainDepth = 5.86459208f;
       s.problem.domainLength = 2594.46899f;
     }},
    {"DomainOfOneEMinus38", "F3",
     [](ProblemState& s) {
       s.problem.problemType = 0;
       s.problem.nx = 5;
       s.problem.nz = 5;
       s.problem.domainLength = 1e-38f;
       s.problem.domainDepth = 1e-38f;
       s.problem.slopeOrAmplitude = 0.5f;
     }},
    {"DenormalDepthUnderHugeScale", "F3",
     [](ProblemState& s) {
       s.problem.problemType = 0;
       s.problem.nx = 26;
       s.problem.nz = 42;
       s.problem.slopeOrAmplitude = -0.447320104f;
       s.problem.domainDepth = 3.5592981e-43f;
       s.problem.domainLength = FLT_MIN;
     }},
    {"LevelsNearTheLargestFloat", "F4",
     [](ProblemState& s) {
       noWells(s);
       s.problem.nx = 11;
       s.problem.nz = 11;
       s.problem.uniformVelocity = -3.40180258e+35f;
     }},
    {"LayersOfTheStartValues", nullptr, [](ProblemState& s) { s.problem.problemType = 2; }, headSpans(100.0)},
    {"LayersThinBesideTheLength", "F5",
     [](ProblemState& s) {
       s.problem.problemType = 2;
       s.problem.nx = 11;
       s.problem.nz = 11;
       s.problem.domainLength = 1e19f;
       s.problem.segments[0].xEnd = 1e19f;
     },
     headSpans(0.5 * 1e19)},
    {"WavesBelowTheSmallestFloat", "F6",
     [](ProblemState& s) {
       s.problem.problemType = 1;
       s.problem.nx = 11;
       s.problem.nz = 11;
       s.problem.sineWaveCount = 1e-44f;
     },
     nullptr, true},
    {"LayerRowsBeyondTheLargestFloat", "F8",
     [](ProblemState& s) {
       s.problem.problemType = 2;
       s.problem.nx = 3;
       s.problem.nz = 28;
       s.problem.domainLength = 2290.35864f;
       s.problem.layerThickness = {3.40282347e+38f, 37.971077f, 72.0642395f};
     },
     nullptr, false, true},
    {"LayerRowsFarBeyondTheExtent", "F9",
     [](ProblemState& s) {
       s.problem.problemType = 2;
       s.problem.nx = 5;
       s.problem.nz = 9;
       s.problem.layerThickness = {1e29f, 1e29f, 1e29f};
       s.problem.domainLength = 1e29f;
       s.problem.segments[0].xEnd = 1e29f;
     },
     nullptr, false, false,
     [](ProblemState& s) {
       s.result.plotXMax = 1.0f;
       s.result.plotZMax = 1.0f;
     }},
    {"LayerLinesOfADocumentWithAnotherExtent", "F10",
     [](ProblemState& s) {
       s.problem.nx = 21;
       s.problem.nz = 21;
       s.problem.wellDomainYMin = 456.76f;  // a plotted extent that does not start at 0
     },
     nullptr, false, false, [](ProblemState& s) { s.problem.problemType = 2; }},
    {"WellsOnTheEvenRows", nullptr,
     [](ProblemState& s) {
       s.problem.nx = 11;
       s.problem.nz = 11;
       s.problem.wells[0].y = 100.0f;  // on rows 1 and 9
       s.problem.wells[1].y = 900.0f;
     }},
    {"WellsCloserThanTheRowOffsets", nullptr,
     [](ProblemState& s) {
       s.problem.wells = {{200.0f, 500.0f, 100.0f},
                          {400.0f, 500.0005f, -50.0f},
                          {600.0f, 500.0015f, 25.0f},
                          {800.0f, 499.999f, -75.0f}};
       s.fileOnly.wellRow.resize(4);
       s.fileOnly.psiBandCutY.resize(4);
     }},
};

void PrintTo(const RegressionCase& c, std::ostream* out) {
  *out << c.name;
}

class RegressionCases : public ::testing::TestWithParam<RegressionCase> {};

// Calculates, then checks the results and the picture as the hostile sets do.
TEST_P(RegressionCases, ComputeFinitelyAndDrawInsideTheWindow) {
  const RegressionCase& c = GetParam();
  // QUORLAN_HARDENING_RUN_OPEN=1 runs them anyway, to see whether a fix has landed.
  const bool runOpen = std::getenv("QUORLAN_HARDENING_RUN_OPEN") != nullptr;
  if (c.fault != nullptr && isOpenFault(c.fault) && !runOpen)
    GTEST_SKIP() << "finding " << c.fault << ", see tests/hardening/FINDINGS.md";
  ProblemState state;
  c.set(state);
  ASSERT_EQ(structuralProblem(state), "");
  const ProblemState before = state;
  const auto refusal = calculate(state);
  if (c.refused || (c.mayRefuse && refusal)) {
    ASSERT_TRUE(refusal);
    EXPECT_EQ(firstDifference(state, before), "");
    return;
  }
  ASSERT_FALSE(refusal) << *refusal;
  EXPECT_EQ(calculatedResultProblem(state), "");
  if (c.expect) {
    EXPECT_EQ(c.expect(state), "");
  }
  if (c.afterwards) c.afterwards(state);
  CheckingSurface surface(gridWithinExtent(state) ? CheckingSurface::kLineMargin
                                                  : CheckingSurface::kLooseMargin);
  drawFlowNet(state, surface);
  EXPECT_EQ(surface.problem(), "");
}

std::string caseName(const ::testing::TestParamInfo<RegressionCase>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Found, RegressionCases, ::testing::ValuesIn(kCases), caseName);

}  // namespace
}  // namespace quorlan::hardening
