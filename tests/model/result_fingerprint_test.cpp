// The fingerprint that says whether a state's results belong to its parameters:
// every parameter is in it, a calculation sets it, the grids' clearing drops it,
// and a document round trip keeps it matching.
#include "model/result_fingerprint.h"

#include <gtest/gtest.h>

#include <sstream>

#include "document_test_support.h"
#include "model/document_file.h"
#include "solvers/calculate.h"

namespace quorlan {
namespace {

using testing::documentBytes;

// Saves and opens again into a default state. It uses EXPECT because a function that returns a
// value cannot use ASSERT; after a refusal the caller still gets a state, and its own checks go
// on.
ProblemState reopened(const ProblemState& saved) {
  ProblemState opened;
  std::istringstream in(documentBytes(saved));
  EXPECT_EQ(readDocument(in, opened), std::nullopt);
  return opened;
}

// One edit of a default problem. The lambdas of the table capture nothing, which is what lets them
// convert to the plain function pointer.
struct Change {
  const char* name;
  void (*apply)(ProblemDefinition&);
};

void PrintTo(const Change& c, std::ostream* os) {
  *os << c.name;
}

class EveryParameter : public ::testing::TestWithParam<Change> {};

TEST_P(EveryParameter, ChangesTheFingerprint) {
  const ProblemDefinition start;
  ProblemDefinition changed = start;
  GetParam().apply(changed);
  // Guards the table: an edit that happens to set the value the default already has would test
  // nothing.
  ASSERT_NE(changed, start);
  EXPECT_NE(parameterFingerprint(changed), parameterFingerprint(start));
}

// One edit per parameter, so a new field of the problem needs a line here, or its absence from the
// fingerprint goes unnoticed. Swapping the wells must count as well: the same wells in another
// order are another problem to the fingerprint.
INSTANTIATE_TEST_SUITE_P(
    Fields, EveryParameter,
    ::testing::Values(
        Change{"problemType", [](ProblemDefinition& p) { p.problemType = 1; }},
        Change{"nx", [](ProblemDefinition& p) { p.nx = 52; }},
        Change{"nz", [](ProblemDefinition& p) { p.nz = 50; }},
        Change{"slopeOrAmplitude", [](ProblemDefinition& p) { p.slopeOrAmplitude = 0.2f; }},
        Change{"rightHead", [](ProblemDefinition& p) { p.rightHead = 26.0f; }},
        Change{"domainDepth", [](ProblemDefinition& p) { p.domainDepth = 21.0f; }},
        Change{"domainLength", [](ProblemDefinition& p) { p.domainLength = 201.0f; }},
        Change{"sineWaveCount", [](ProblemDefinition& p) { p.sineWaveCount = 3.5f; }},
        Change{"hydraulicConductivity", [](ProblemDefinition& p) { p.hydraulicConductivity = 2.0f; }},
        Change{"layerThickness", [](ProblemDefinition& p) { p.layerThickness[2] = 11.0f; }},
        Change{"layerConductivity", [](ProblemDefinition& p) { p.layerConductivity[1] = 9.0f; }},
        Change{"segmentEnd", [](ProblemDefinition& p) { p.segments[0].xEnd = 150.0f; }},
        Change{"segmentSlope", [](ProblemDefinition& p) { p.segments[0].slope = 0.25f; }},
        Change{"anotherSegment",
               [](ProblemDefinition& p) {
                 // The added segment ends at 200, where the default one ends too, so the number of
                 // segments must count even when no length is added.
                 p.segments.push_back({200.0f, 0.0f});
               }},
        Change{"aquiferThickness", [](ProblemDefinition& p) { p.aquiferThickness = 12.0f; }},
        Change{"uniformVelocity", [](ProblemDefinition& p) { p.uniformVelocity = 0.03f; }},
        Change{"flowAngle", [](ProblemDefinition& p) { p.flowAngle = 10.0f; }},
        Change{"wellDomainXMin", [](ProblemDefinition& p) { p.wellDomainXMin = -1.0f; }},
        Change{"wellDomainXMax", [](ProblemDefinition& p) { p.wellDomainXMax = 999.0f; }},
        Change{"wellDomainYMin", [](ProblemDefinition& p) { p.wellDomainYMin = 1.0f; }},
        Change{"wellDomainYMax", [](ProblemDefinition& p) { p.wellDomainYMax = 1001.0f; }},
        Change{"wellX", [](ProblemDefinition& p) { p.wells[1].x = 801.0f; }},
        Change{"wellY", [](ProblemDefinition& p) { p.wells[0].y = 499.0f; }},
        Change{"wellRate", [](ProblemDefinition& p) { p.wells[1].rate = -201.0f; }},
        Change{"wellsSwapped", [](ProblemDefinition& p) { std::swap(p.wells[0], p.wells[1]); }},
        Change{"aWellLess", [](ProblemDefinition& p) { p.wells.pop_back(); }},
        Change{"porosity", [](ProblemDefinition& p) { p.porosity = 0.3f; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ResultFingerprint, BelongsToTheResultsOfTheParametersCalculated) {
  ProblemState state;
  EXPECT_FALSE(resultsMatchFingerprint(state));  // nothing calculated yet
  ASSERT_EQ(calculate(state), std::nullopt);
  EXPECT_TRUE(resultsMatchFingerprint(state));
  // The comparison is made afresh from the current parameters each time. An edit therefore turns
  // the match off and undoing it turns it on again, with no new calculation.
  state.problem.uniformVelocity = 0.03f;
  EXPECT_FALSE(resultsMatchFingerprint(state));
  state.problem.uniformVelocity = 0.02f;  // back to what was calculated
  EXPECT_TRUE(resultsMatchFingerprint(state));
  // The size stays the same, yet the grids are cleared, so the fingerprint has to go with them.
  resizeGrids(state, state.problem.nx, state.problem.nz);  // zeros belong to no calculation
  EXPECT_FALSE(state.result.parameterFingerprint.has_value());
}

TEST(ResultFingerprint, IsOfTheProblemAsTheCalculationLeavesIt) {
  ProblemState state;  // wells given in descending y are sorted by the calculation
  state.problem.wells = {{800.0f, 600.0f, -200.0f}, {200.0f, 400.0f, 200.0f}};
  ASSERT_EQ(calculate(state), std::nullopt);
  // Makes sure that the calculation really reordered the wells. A fingerprint taken before the
  // sorting would then no longer match the problem as it now stands.
  ASSERT_EQ(state.problem.wells[0].y, 400.0f);
  EXPECT_TRUE(resultsMatchFingerprint(state));
}

TEST(ResultFingerprint, StillMatchesWhenValuesReopenAsNeighbouringFloats) {
  ProblemState saved;
  saved.problem.problemType = 1;
  saved.problem.domainLength = 0x1.400016p+3f;  // 10.00001049 needs a ninth digit
  saved.problem.porosity = 0x1.a36e30p-14f;     // just above 1e-4: reopens below it, with a longer text
  // A document keeps the fingerprint only if it has analysis settings, so without a point there
  // would be nothing to compare after reopening.
  saved.analysis.points = {{5.0f, 10.0f, false}};
  ASSERT_EQ(calculate(saved), std::nullopt);
  ASSERT_TRUE(resultsMatchFingerprint(saved));

  const ProblemState opened = reopened(saved);
  // Both values must really have changed on the way through the document, or the matches below
  // would prove nothing. Since they match all the same, the fingerprint cannot depend on the raw
  // bits of the floats.
  ASSERT_NE(opened.problem.domainLength, saved.problem.domainLength);
  ASSERT_NE(opened.problem.porosity, saved.problem.porosity);
  EXPECT_EQ(opened.result.parameterFingerprint, saved.result.parameterFingerprint);
  EXPECT_TRUE(resultsMatchFingerprint(opened));
  // And saved again from the opened document.
  EXPECT_TRUE(resultsMatchFingerprint(reopened(opened)));
  // Rounding happens once: what the first reopening gives is written and read from then on without
  // further change.
  EXPECT_EQ(documentBytes(reopened(opened)), documentBytes(opened));
}

TEST(ResultFingerprint, ADocumentWithAnalysisReopensWithItsResultsMatchingOrNot) {
  // All four problem types are run, because each has its own parameters and results to carry
  // through the document.
  for (int32_t type = 0; type <= 3; ++type) {
    ProblemState calculated;
    calculated.problem.problemType = type;
    calculated.problem.porosity = 0.3f;
    calculated.analysis.points = {{10.0f, 5.0f, true}};
    ASSERT_EQ(calculate(calculated), std::nullopt) << type;

    const ProblemState opened = reopened(calculated);
    EXPECT_TRUE(resultsMatchFingerprint(opened)) << type;
    EXPECT_EQ(opened.analysis, calculated.analysis) << type;
    EXPECT_EQ(opened.problem.porosity, 0.3f) << type;

    // A parameter changed after the calculation: the stored results are not the problem's.
    ProblemState changed = calculated;
    changed.problem.porosity = 0.35f;
    const ProblemState stale = reopened(changed);
    // Saving writes the stored fingerprint and does not take a new one from the changed porosity.
    // Otherwise the old results would pass for those of the new problem.
    EXPECT_EQ(stale.result.parameterFingerprint, calculated.result.parameterFingerprint) << type;
    EXPECT_FALSE(resultsMatchFingerprint(stale)) << type;

    // Without analysis settings the fingerprint is not kept, and nothing is to run.
    ProblemState plain = calculated;
    plain.analysis = {};
    EXPECT_FALSE(reopened(plain).result.parameterFingerprint.has_value()) << type;
  }
}

TEST(ResultFingerprint, TextHasSixteenLowercaseDigits) {
  // Zero shows that leading zeros are kept, and the value with all bits set is the largest one to
  // fit.
  for (const uint64_t value : {uint64_t{0}, uint64_t{0x0123456789abcdefULL}, ~uint64_t{0}}) {
    EXPECT_EQ(fingerprintText(value).size(), 16u);
    EXPECT_EQ(fingerprintFromText(fingerprintText(value)), value);
  }
  EXPECT_EQ(fingerprintText(0xabcULL), "0000000000000abc");
  // The text must have exactly sixteen hexadecimal digits: the first three are too short or too
  // long, and the last two have the right length but a wrong character. The plus sign matters
  // because the usual number parsers accept it.
  for (const char* text : {"", "abc", "0000000000000abcd", "000000000000000g", "+000000000000abc"})
    EXPECT_EQ(fingerprintFromText(text), std::nullopt) << text;
}

}  // namespace
}  // namespace quorlan
