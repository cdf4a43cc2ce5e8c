/*
 * Checks how command-line options change a ProblemState. The arguments pass through the real
 * parser into a BatchPlan, which applyParameters then applies to the fixture's state; an empty
 * result means success and a string is the refusal, so ASSERT_FALSE(apply(...)) expects the
 * options to be taken. The state starts with results marked as drawable, which lets the tests tell
 * changes that make old results invalid from those that keep them. Where lists change length,
 * checkInvariants confirms that the state still fits together.
 */
#include "cli/plan_inputs.h"

#include <gtest/gtest.h>

#include "cli/argument_parser.h"
#include "model/limits.h"
#include "support/list_columns.h"

namespace quorlan::cli {
namespace {

// A parse error is recorded as a test failure and an empty plan returned, so the caller carries on
// instead of throwing from std::get.
BatchPlan planOf(const std::vector<std::string>& arguments) {
  auto result = parseArguments(arguments);
  if (auto* error = std::get_if<std::string>(&result)) ADD_FAILURE() << *error;
  return std::holds_alternative<BatchPlan>(result) ? std::get<BatchPlan>(result) : BatchPlan{};
}

// A state that looks calculated: results present and drawable.
class PlanInputsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Distinct heads 0, 1, 2 and so on let a test tell a kept grid from one reset to zeros.
    for (size_t k = 0; k < state.result.headGrid.size(); ++k)
      state.result.headGrid[k] = static_cast<float>(k);
    state.display.headReady.set(true);
    state.display.psiReady.set(true);
  }
  std::optional<std::string> apply(const std::vector<std::string>& arguments) {
    return applyParameters(planOf(arguments), state);
  }
  ProblemState state;
};

TEST_F(PlanInputsTest, NoParameterOptionsChangeNothing) {
  const ProblemState before = state;
  EXPECT_FALSE(apply({"--summary", "--no-calculate"}));
  // The comparison covers the whole state, including the heads and ready flags from SetUp.
  EXPECT_EQ(state, before);
}

TEST_F(PlanInputsTest, StoresEveryRealFieldByItsName) {
  ASSERT_FALSE(apply({"--problem", "multiple",
                      "--set",     "slopeOrAmplitude=2",
                      "--set",     "rightHead=30",
                      "--set",     "sineWaveCount=2.5",
                      "--set",     "domainLength=300",
                      "--set",     "domainDepth=40",
                      "--set",     "layerThickness=10,20,30",
                      "--set",     "layerConductivity=1,5,0.5",
                      "--set",     "flowAngle=45",
                      "--set",     "uniformVelocity=0.5",
                      "--set",     "aquiferThickness=12",
                      "--set",     "wellDomainXMin=-10",
                      "--set",     "wellDomainXMax=10",
                      "--set",     "wellDomainYMin=-20",
                      "--set",     "wellDomainYMax=20"}));
  EXPECT_EQ(state.problem.problemType, 1);
  EXPECT_EQ(state.problem.slopeOrAmplitude, 2.0f);
  EXPECT_EQ(state.problem.rightHead, 30.0f);
  EXPECT_EQ(state.problem.sineWaveCount, 2.5f);
  EXPECT_EQ(state.problem.domainLength, 300.0f);
  EXPECT_EQ(state.problem.domainDepth, 40.0f);
  EXPECT_EQ(state.problem.layerThickness, (std::array<float, 3>{10.0f, 20.0f, 30.0f}));
  EXPECT_EQ(state.problem.layerConductivity, (std::array<float, 3>{1.0f, 5.0f, 0.5f}));
  EXPECT_EQ(state.problem.flowAngle, 45.0f);
  EXPECT_EQ(state.problem.uniformVelocity, 0.5f);
  EXPECT_EQ(state.problem.aquiferThickness, 12.0f);
  EXPECT_EQ(state.problem.wellDomainXMin, -10.0f);
  EXPECT_EQ(state.problem.wellDomainXMax, 10.0f);
  EXPECT_EQ(state.problem.wellDomainYMin, -20.0f);
  EXPECT_EQ(state.problem.wellDomainYMax, 20.0f);
  // The first segment keeps the start length: it does not follow domainLength.
  EXPECT_EQ(segmentEnds(state), std::vector<float>{200.0f});
}

TEST_F(PlanInputsTest, TheLastValueOfARepeatedFieldHolds) {
  ASSERT_FALSE(apply({"--set", "domainLength=300", "--set", "domainLength=400"}));
  EXPECT_EQ(state.problem.domainLength, 400.0f);
}

TEST_F(PlanInputsTest, ParameterChangesSwitchTheOldResultsOff) {
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--problem", "wells"},
                                             {"--set", "domainLength=300"},
                                             {"--well", "1,2,3"},
                                             {"--no-wells"},
                                             {"--segment", "200,0.1"}}) {
    // The previous round switched the flags off, so they are turned on again here; parameters set
    // by earlier rounds stay in the state.
    SetUp();
    ASSERT_FALSE(apply(arguments));
    EXPECT_EQ(state.display.headReady.stored(), 0) << arguments[0];
    EXPECT_EQ(state.display.psiReady.stored(), 0) << arguments[0];
  }
}

TEST_F(PlanInputsTest, DisplayScalesKeepTheResultsDrawn) {
  // The scales belong to the display, not to the problem, so the ready flags must stay at 1.
  ASSERT_FALSE(apply({"--set", "yDisplayScale=2", "--set", "zDisplayScale=10"}));
  EXPECT_EQ(state.display.yDisplayScale, 2.0f);
  EXPECT_EQ(state.display.zDisplayScale, 10.0f);
  EXPECT_EQ(state.display.headReady.stored(), 1);
  EXPECT_EQ(state.display.psiReady.stored(), 1);
}

TEST_F(PlanInputsTest, UnchangedGridSizeKeepsTheResults) {
  const std::vector<float> grid = state.result.headGrid;
  // The start state already has 51 by 51 nodes, so setting the same sizes must not clear the
  // heads.
  ASSERT_FALSE(apply({"--set", "nx=51", "--set", "nz=51"}));
  EXPECT_EQ(state.result.headGrid, grid);
  EXPECT_EQ(state.result.resultNx, 51);
}

TEST_F(PlanInputsTest, NewGridSizeGoesThroughResizeGrids) {
  ASSERT_FALSE(apply({"--set", "nx=61", "--set", "nz=41"}));
  EXPECT_EQ(state.problem.nx, 61);
  EXPECT_EQ(state.problem.nz, 41);
  EXPECT_EQ(state.result.resultNx, 61);
  EXPECT_EQ(state.result.resultNz, 41);
  ASSERT_EQ(state.result.xCoords.size(), 61u);
  EXPECT_EQ(state.result.xCoords[50], 1000.0f);  // leading entries kept
  EXPECT_EQ(state.result.xCoords[60], 0.0f);     // added entries 0
  EXPECT_EQ(state.result.zCoords.size(), 41u);
  // SetUp filled the heads with 0, 1, 2 and so on, so zeros throughout show that a resize clears
  // the grid, unlike the coordinates, whose leading entries stay.
  EXPECT_EQ(state.result.headGrid, std::vector<float>(61 * 41, 0.0f));
  EXPECT_EQ(checkInvariants(state), "");
}

TEST_F(PlanInputsTest, GridSizeIsCheckedAgainstTheNodeCapOnTheFinalSizes) {
  // Each size alone would be above the cap with the other's old value; together they fit.
  ASSERT_FALSE(apply({"--set", "nx=1000000", "--set", "nz=2"}));
  EXPECT_EQ(state.result.resultNx * static_cast<int64_t>(state.result.resultNz), 2000000);

  SetUp();
  // Both become the start state, so the sizes can be compared after the refusal: 10000 * 2001 =
  // 20010000 nodes are too many, and neither the problem nor the result may have changed size.
  ProblemState before = state = ProblemState{};
  const auto refusal = apply({"--set", "nx=10000", "--set", "nz=2001"});
  ASSERT_TRUE(refusal);
  EXPECT_NE(refusal->find("at most " + std::to_string(limits::kMaxNodes)), std::string::npos) << *refusal;
  EXPECT_EQ(state.problem.nx, before.problem.nx);
  EXPECT_EQ(state.result.resultNx, before.result.resultNx);
}

TEST_F(PlanInputsTest, GridSizeCapCountsTheRowsTheWellsAdd) {
  // 10000 x 1998 nodes fit, but the wells problem adds two rows per well.
  EXPECT_FALSE(apply({"--problem", "wells", "--set", "nx=10000", "--set", "nz=1998", "--no-wells"}));
  state = ProblemState{};
  // Two wells add four rows, which makes 10000 * (1998 + 4) = 20020000 nodes, the number in the
  // message; the same grid without wells had 19980000 and was taken.
  const auto refusal = apply(
      {"--problem", "wells", "--set", "nx=10000", "--set", "nz=1998", "--well", "1,1,1", "--well", "2,2,2"});
  ASSERT_TRUE(refusal);
  EXPECT_NE(refusal->find("20020000 nodes"), std::string::npos) << *refusal;
  // The layered problem lays out at least nine rows.
  state = ProblemState{};
  // As given, 2500000 * 2 = 5000000 nodes would fit, but with nine rows there are 22500000.
  EXPECT_TRUE(apply({"--problem", "layered", "--set", "nx=2500000", "--set", "nz=2"}));
}

TEST_F(PlanInputsTest, WellsReplaceTheStoredOnesAndKeepTheBandLists) {
  // Three bands against four wells, then one, show which lists follow the wells and which must
  // also cover the bands.
  state.result.psiBandCount = 3;
  state.result.psiBandEnd = {10, 20, 51};
  state.fileOnly.psiBandCutY = {1.0f, 2.0f, 3.0f};
  ASSERT_FALSE(apply({"--well", "100,200,5", "--well", "300,400,-5", "--well", "1,1,1", "--well", "2,2,2"}));
  EXPECT_EQ(state.problem.wellCount(), 4);
  EXPECT_EQ(wellXs(state), (std::vector<float>{100, 300, 1, 2}));
  EXPECT_EQ(wellYs(state), (std::vector<float>{200, 400, 1, 2}));
  EXPECT_EQ(wellRates(state), (std::vector<float>{5, -5, 1, 2}));
  // The row list needs one entry more than there are wells: five for four wells, and at least two
  // for the single well further down.
  EXPECT_EQ(state.fileOnly.wellRow.size(), 5u);
  // The cut list must cover the larger of the two counts: at least four entries for four wells and
  // three bands, and still three once one well is left.
  EXPECT_GE(state.fileOnly.psiBandCutY.size(), 4u);
  // The band ends come from the results, so replacing wells leaves them as they were.
  EXPECT_EQ(state.result.psiBandEnd, (std::vector<int32_t>{10, 20, 51}));
  EXPECT_EQ(checkInvariants(state), "");

  // Fewer wells than bands: the band lists keep psiBandCount entries.
  ASSERT_FALSE(apply({"--well", "7,8,9"}));
  EXPECT_EQ(state.problem.wellCount(), 1);
  EXPECT_EQ(wellXs(state), std::vector<float>{7});
  EXPECT_GE(state.fileOnly.wellRow.size(), 2u);
  EXPECT_EQ(state.fileOnly.psiBandCutY.size(), 3u);
  EXPECT_EQ(state.fileOnly.psiBandCutY[0], 1.0f);
  EXPECT_EQ(checkInvariants(state), "");
}

TEST_F(PlanInputsTest, NoWellsLeavesAnEmptyPlan) {
  ASSERT_FALSE(apply({"--no-wells"}));
  EXPECT_EQ(state.problem.wellCount(), 0);
  EXPECT_TRUE(state.problem.wells.empty());
  // Even without wells the cut list may not be shorter than the band count.
  EXPECT_GE(state.fileOnly.psiBandCutY.size(), static_cast<size_t>(state.result.psiBandCount));
  EXPECT_EQ(checkInvariants(state), "");
}

TEST_F(PlanInputsTest, SegmentsReplaceTheStartSegment) {
  // The start state has one segment, ending at 200. It must be gone afterwards, leaving just the
  // two given here, in the order of the options.
  ASSERT_FALSE(apply({"--segment", "100,0.2", "--segment", "200,-0.1"}));
  EXPECT_EQ(state.problem.slopeCount(), 2);
  EXPECT_EQ(segmentEnds(state), (std::vector<float>{100.0f, 200.0f}));
  EXPECT_EQ(segmentSlopes(state), (std::vector<float>{0.2f, -0.1f}));
  EXPECT_EQ(checkInvariants(state), "");
}

}  // namespace
}  // namespace quorlan::cli
