/*
 * Runs whole calculations and checks the state they leave: extremes of head and psi, contour
 * levels, coordinates, display flags, progress and cancelling. Each test builds its own
 * ProblemState, either through calculated, whose edit changes the default problem before the run,
 * or by hand followed by calculate, which returns an empty optional on success and a message
 * otherwise. Several level tests recompute interval and levels from the stored extremes and
 * compare exactly, so they depend on the order of float and double steps as well as on the
 * formula.
 */
#include "solvers/calculate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>
#include <ostream>

#include "model/limits.h"
#include "solver_test_support.h"

namespace quorlan {
namespace {

using testing::calculated;

// The figures each start problem gives, with the default levels the driver derives.
struct StartFigures {
  const char* name;
  int problemType;
  float headMin, headMax, psiMin, psiMax;
  // Absolute bound for the four extremes; the interval is held to a fixed 5e-5 instead.
  float tolerance;
  float interval;
  // Counts of usable levels; the stored lists hold one entry more, a spare behind the last.
  int headLevelCount, psiLevelCount;
  int resultNz;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// StartFigures; failures then print the case's name.
void PrintTo(const StartFigures& c, std::ostream* os) {
  *os << c.name;
}

class StartProblem : public ::testing::TestWithParam<StartFigures> {};

TEST_P(StartProblem, GivesTheKnownRangesIntervalAndLevelCounts) {
  const StartFigures f = GetParam();
  const ProblemState s = calculated(f.problemType);
  EXPECT_NEAR(s.result.headMin, f.headMin, f.tolerance);
  EXPECT_NEAR(s.result.headMax, f.headMax, f.tolerance);
  EXPECT_NEAR(s.result.psiMin, f.psiMin, f.tolerance);
  EXPECT_NEAR(s.result.psiMax, f.psiMax, f.tolerance);
  EXPECT_NEAR(s.levels.headInterval, f.interval, 5e-5);
  EXPECT_EQ(s.levels.psiInterval, s.levels.headInterval);
  EXPECT_EQ(s.levels.headLevelCount, f.headLevelCount);
  EXPECT_EQ(s.levels.psiLevelCount, f.psiLevelCount);
  EXPECT_EQ(s.levels.levelCount, std::max(f.headLevelCount, f.psiLevelCount));
  EXPECT_EQ(s.result.resultNx, 51);
  EXPECT_EQ(s.result.resultNz, f.resultNz);
  EXPECT_EQ(s.levels.headLevels.size(), static_cast<size_t>(f.headLevelCount) + 1);
  EXPECT_EQ(s.levels.psiLevels.size(), static_cast<size_t>(f.psiLevelCount) + 1);
  EXPECT_EQ(s.levels.workLevels.size(), static_cast<size_t>(s.levels.levelCount) + 1);
  EXPECT_EQ(checkInvariants(s), "");
}

// In "single" the ranges are 19.96 and 2.001, so the interval is (19.96 + 2.001) / 102 = 0.2153.
// Dividing each range by it and truncating gives 92 and 9 levels.
INSTANTIATE_TEST_SUITE_P(
    Figures, StartProblem,
    ::testing::Values(
        StartFigures{"single", 0, 20.02f, 39.98f, -2.001f, 0.0f, 0.001f, 0.2153f, 92, 9, 51},
        StartFigures{"multiple", 1, 20.056f, 44.944f, 0.0f, 2.5965f, 0.001f, 0.26946f, 92, 9, 51},
        // The top row within 0.06 of the water table's 30 and 130, psi up to its
        // converged 53.707.
        StartFigures{"layered", 2, 30.0575f, 129.9425f, 0.0f, 53.707f, 0.002f, 1.5058f, 66, 35, 51},
        StartFigures{"wells", 3, -47.356f, 27.356f, -20.0f, 0.0f, 0.001f, 0.92855f, 80, 21, 52}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CalculateLevels, AccumulateTheIntervalInSinglePrecisionFromTheMinimum) {
  const ProblemState s = calculated(0);
  // The first level lies one interval above the minimum, about 20.02 + 0.2153, not on the minimum
  // itself.
  EXPECT_NEAR(s.levels.headLevels[0], 20.236f, 0.0005f);
  // Each sum is formed in double and rounded to float before the next one, so rounding carries
  // from level to level. Computing minimum + (k + 1) * interval directly could differ in the last
  // bits and fail the exact comparison.
  float level = static_cast<float>(static_cast<double>(s.result.headMin) + s.levels.headInterval);
  for (int k = 0; k <= s.levels.headLevelCount; ++k) {
    EXPECT_EQ(s.levels.headLevels[k], level) << k;
    level = static_cast<float>(static_cast<double>(level) + s.levels.headInterval);
  }
  EXPECT_LE(s.levels.headLevels[s.levels.headLevelCount - 1], s.result.headMax);
  // In exact arithmetic the spare, minimum + (count + 1) * interval, lies above the maximum; a
  // bound one interval lower leaves room for the accumulated rounding.
  EXPECT_GT(s.levels.headLevels[s.levels.headLevelCount], s.result.headMax - s.levels.headInterval);
  EXPECT_EQ(s.levels.headContourMin, s.levels.headLevels[0]);
  EXPECT_EQ(s.levels.headContourMax, s.levels.headLevels[s.levels.headLevelCount - 1]);
  EXPECT_EQ(s.levels.psiContourMin, s.levels.psiLevels[0]);
  EXPECT_EQ(s.levels.psiContourMax, s.levels.psiLevels[s.levels.psiLevelCount - 1]);
}

TEST(CalculateLevels, IntervalIsTheMeanOfBothRangesOverFiftyOne) {
  const ProblemState s = calculated(1);
  const double headRange = static_cast<double>(s.result.headMax) - s.result.headMin;
  const double psiRange = static_cast<double>(s.result.psiMax) - s.result.psiMin;
  // The quotient is rounded to float and only then widened, so c is not the double nearest 1/51.
  // The exact comparison of the interval needs this value.
  const double c = 1.0f / 51;
  EXPECT_EQ(s.levels.headInterval, static_cast<float>((psiRange * c + headRange * c) * 0.5));
  EXPECT_EQ(s.levels.headLevelCount, static_cast<int>(headRange / s.levels.headInterval));
  // The psi range is narrowed to float before the division while the head range stays double; near
  // a whole number that can decide which count the truncation gives.
  EXPECT_EQ(s.levels.psiLevelCount,
            static_cast<int>(static_cast<float>(psiRange) / static_cast<double>(s.levels.headInterval)));
}

TEST(CalculateLevels, ConstantFieldsGiveZeroCountsAndOneLevel) {
  // A flat water table: head D everywhere and no flow, so both ranges are 0.
  const ProblemState s = calculated(0, [](ProblemState& p) { p.problem.slopeOrAmplitude = 0.0f; });
  EXPECT_EQ(s.result.headMin, 20.0f);
  EXPECT_EQ(s.result.headMax, 20.0f);
  EXPECT_EQ(s.levels.headInterval, 0.0f);
  EXPECT_EQ(s.levels.headLevelCount, 0);
  EXPECT_EQ(s.levels.psiLevelCount, 0);
  EXPECT_EQ(s.levels.levelCount, 0);
  // Even without levels each list keeps its spare, 20 + 0 for head, so the first and last contour
  // still have an entry to come from.
  ASSERT_EQ(s.levels.headLevels.size(), 1u);
  ASSERT_EQ(s.levels.psiLevels.size(), 1u);
  ASSERT_EQ(s.levels.workLevels.size(), 1u);
  EXPECT_EQ(s.levels.headLevels[0], 20.0f);
  EXPECT_EQ(s.levels.headContourMin, 20.0f);
  EXPECT_EQ(s.levels.headContourMax, 20.0f);
  EXPECT_EQ(s.levels.psiContourMin, 0.0f);
  EXPECT_EQ(s.levels.psiContourMax, 0.0f);
  EXPECT_EQ(s.display.headReady.stored(), 1);
}

TEST(CalculateLevels, OneFieldWithZeroCountKeepsItsOneEntryAsFirstAndLastLevel) {
  // Uniform flow along x in a plan only 1 wide in y: the stream function barely
  // varies, so its range is far below the common interval.
  const ProblemState s = calculated(3, [](ProblemState& p) {
    testing::setWells(p, {});
    p.problem.wellDomainYMax = 1.0f;
  });
  EXPECT_GT(s.levels.headLevelCount, 0);
  EXPECT_EQ(s.levels.psiLevelCount, 0);
  ASSERT_EQ(s.levels.psiLevels.size(), 1u);
  // The single entry is still one interval above the minimum. With a range smaller than the
  // interval it therefore lies beyond the largest psi.
  EXPECT_EQ(s.levels.psiLevels[0],
            static_cast<float>(static_cast<double>(s.result.psiMin) + s.levels.psiInterval));
  EXPECT_EQ(s.levels.psiContourMin, s.levels.psiLevels[0]);
  EXPECT_EQ(s.levels.psiContourMax, s.levels.psiLevels[0]);
}

// Every level below the maximum, ascending, the spare finite, first and last
// contour the first and last entry.
void expectSoundLevels(const std::vector<float>& levels, int count, float maximum, float first, float last) {
  // A failed ASSERT leaves only this helper, not the calling test; it keeps the indexing below
  // within the list.
  ASSERT_EQ(levels.size(), static_cast<size_t>(count) + 1);
  for (int k = 0; k < count; ++k) {
    EXPECT_LT(levels[k], maximum) << k;
    if (k > 0) {
      // Equal neighbours are allowed: an interval smaller than the spacing of floats at that size
      // can add nothing.
      EXPECT_GE(levels[k], levels[k - 1]) << k;
    }
  }
  EXPECT_TRUE(std::isfinite(levels[count]));
  EXPECT_GE(levels[count], count > 0 ? levels[count - 1] : levels[0]);
  EXPECT_EQ(first, levels[0]);
  EXPECT_EQ(last, levels[std::max(count - 1, 0)]);
}

TEST(CalculateLevels, StopAtTheEntryWhereAccumulatedRoundingReachesTheMaximum) {
  // The interval is a few units in the last place of the heads: the levels summed in
  // single precision reach the maximum at entry 94 of the 101 the range allows.
  const ProblemState s = calculated(0, [](ProblemState& p) {
    testing::setGrid(p, 36, 29);
    // Slope times length is about 3.2e-4, so the interval is near 3.2e-6. Floats between 4 and 8
    // are about 4.8e-7 apart, so an addition moves by a whole number of such steps, here about 7,
    // and the error grows with each level.
    p.problem.slopeOrAmplitude = 1.24007954e-07f;
    p.problem.domainDepth = 5.86459208f;
    p.problem.domainLength = 2594.46899f;
  });
  EXPECT_LT(s.levels.headLevelCount, 101);
  EXPECT_GE(s.levels.headLevels[s.levels.headLevelCount],
            s.result.headMax);  // the entry that reached it is the spare
  expectSoundLevels(s.levels.headLevels, s.levels.headLevelCount, s.result.headMax, s.levels.headContourMin,
                    s.levels.headContourMax);
  expectSoundLevels(s.levels.psiLevels, s.levels.psiLevelCount, s.result.psiMax, s.levels.psiContourMin,
                    s.levels.psiContourMax);
  EXPECT_EQ(s.levels.levelCount, std::max(s.levels.headLevelCount, s.levels.psiLevelCount));
  EXPECT_EQ(s.levels.workLevels.size(), static_cast<size_t>(s.levels.levelCount) + 1);
}

TEST(CalculateLevels, SpareNextToTheLargestFloatIsTheLargestFloat) {
  const ProblemState s = calculated(3, [](ProblemState& p) {
    testing::setWells(p, {});
    testing::setGrid(p, 11, 11);
    // Times the plan's extent of 1000 this is about 3.4018e38, just below the largest float of
    // 3.4028e38. A spare one interval further on could leave the float range, and
    // expectSoundLevels requires it to be finite.
    p.problem.uniformVelocity = -3.40180258e+35f;
  });
  expectSoundLevels(s.levels.headLevels, s.levels.headLevelCount, s.result.headMax, s.levels.headContourMin,
                    s.levels.headContourMax);
  expectSoundLevels(s.levels.psiLevels, s.levels.psiLevelCount, s.result.psiMax, s.levels.psiContourMin,
                    s.levels.psiContourMax);
}

struct FarExtremesCase {
  const char* name;
  int problemType;
  std::function<void(ProblemState&)> edit;
};

void PrintTo(const FarExtremesCase& c, std::ostream* os) {
  *os << c.name;
}

class FarExtremes : public ::testing::TestWithParam<FarExtremesCase> {};

// A search for the maximum that starts from a fixed bound such as -1e20 would return that bound
// when every value lies below it. Comparing with the grid's own smallest and largest entries
// catches this.
TEST_P(FarExtremes, AreThoseOfTheGridEvenBeyondOneETwenty) {
  const ProblemState s = calculated(GetParam().problemType, GetParam().edit);
  const size_t nodes = static_cast<size_t>(s.result.resultNx) * s.result.resultNz;
  const auto [headLow, headHigh] =
      std::minmax_element(s.result.headGrid.begin(), s.result.headGrid.begin() + nodes);
  const auto [psiLow, psiHigh] =
      std::minmax_element(s.result.psiGrid.begin(), s.result.psiGrid.begin() + nodes);
  EXPECT_EQ(s.result.headMin, *headLow);
  EXPECT_EQ(s.result.headMax, *headHigh);
  EXPECT_EQ(s.result.psiMin, *psiLow);
  EXPECT_EQ(s.result.psiMax, *psiHigh);
  expectSoundLevels(s.levels.headLevels, s.levels.headLevelCount, s.result.headMax, s.levels.headContourMin,
                    s.levels.headContourMax);
}

INSTANTIATE_TEST_SUITE_P(Problems, FarExtremes,
                         ::testing::Values(FarExtremesCase{"UniformFlowOnly", 3,
                                                           [](ProblemState& p) {
                                                             testing::setWells(p, {});
                                                             p.problem.uniformVelocity = -1e30f;
                                                             // Starting the plan at 1 instead of 0 keeps zero
                                                             // coordinates, and with them products of 0, out of
                                                             // the grid.
                                                             p.problem.wellDomainXMin = 1.0f;
                                                             p.problem.wellDomainYMin = 1.0f;
                                                           }},
                                           FarExtremesCase{"HugeNegativeSection", 0,
                                                           [](ProblemState& p) {
                                                             p.problem.slopeOrAmplitude = -0.752394021f;
                                                             p.problem.domainDepth = 474.533997f;
                                                             // A negative length is accepted, unlike a zero
                                                             // length or a negative depth. The slope times this
                                                             // length is about 1.48e38, still within the float
                                                             // range.
                                                             p.problem.domainLength = -1.96703007e+38f;
                                                             testing::setGrid(p, 7, 40);
                                                           }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CalculateDriver, TakesTheExtentFromTheProblemType) {
  struct Case {
    int problemType;
    float xMin, xMax, zMin, zMax;
  };
  // Types 0, 1 and -1 span length by depth, while 3 and 5 span the well plan; the layered type 2
  // has its own test because its depth is derived.
  for (const Case c : {Case{0, 0, 200, 0, 20}, Case{1, 0, 200, 0, 20}, Case{-1, 0, 200, 0, 20},
                       Case{3, 0, 1000, 0, 1000}, Case{5, -10, 30, 5, 7}}) {
    ProblemState s = calculated(c.problemType, [](ProblemState& p) {
      // The edit captures nothing and asks the state for its type, so the type has to be set
      // before the edit runs.
      if (p.problem.problemType == 5) {
        p.problem.wellDomainXMin = -10;
        p.problem.wellDomainXMax = 30;
        p.problem.wellDomainYMin = 5;
        p.problem.wellDomainYMax = 7;
      }
    });
    EXPECT_EQ(s.result.plotXMin, c.xMin) << c.problemType;
    EXPECT_EQ(s.result.plotXMax, c.xMax) << c.problemType;
    EXPECT_EQ(s.result.plotZMin, c.zMin) << c.problemType;
    EXPECT_EQ(s.result.plotZMax, c.zMax) << c.problemType;
    EXPECT_EQ(s.result.xCoords[50], c.xMax) << c.problemType;
  }
}

TEST(CalculateDriver, LayeredDepthIsTheSumOfTheThicknessesWhateverItHeld) {
  const ProblemState s = calculated(2, [](ProblemState& p) {
    p.problem.layerThickness = {10.0f, 20.0f, 30.0f};
    // Deliberately not 10 + 20 + 30 = 60, so the check can tell the derived depth from the entered
    // one.
    p.problem.domainDepth = 7.0f;
  });
  EXPECT_EQ(s.problem.domainDepth, 60.0f);
  EXPECT_EQ(s.result.plotZMax, 60.0f);
}

TEST(CalculateDriver, CoordinatesAreRoundedOnceFromTheStep) {
  const ProblemState s = calculated(0, [](ProblemState& p) {
    p.problem.domainLength = 0.7f;
    p.problem.domainDepth = 0.3f;
    testing::setGrid(p, 7, 13);
  });
  // Seven columns make six steps. Each coordinate comes from its index in double and is rounded
  // once; adding a float step again and again would drift away from these values.
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(s.result.xCoords[i], static_cast<float>(0.0 + (static_cast<double>(0.7f) - 0.0) / 6 * i)) << i;
  for (int j = 0; j < 13; ++j)
    EXPECT_EQ(s.result.zCoords[j], static_cast<float>(0.0 + (static_cast<double>(0.3f) - 0.0) / 12 * j)) << j;
}

TEST(CalculateDriver, OtherProblemTypesRunNoSolutionButEnableTheDrawing) {
  ProblemState before;
  before.problem.problemType = 5;
  // The remainders give heads from 0 to 6 and psi from -2 to 0, so the extremes are known in
  // advance. They must be found even though no solution writes the grids.
  for (size_t n = 0; n < before.result.headGrid.size(); ++n) {
    before.result.headGrid[n] = static_cast<float>(n % 7);
    before.result.psiGrid[n] = -static_cast<float>(n % 3);
  }
  ProblemState s = before;
  ASSERT_FALSE(calculate(s).has_value());
  EXPECT_EQ(s.result.headGrid, before.result.headGrid);
  EXPECT_EQ(s.result.psiGrid, before.result.psiGrid);
  EXPECT_EQ(s.result.headMin, 0.0f);
  EXPECT_EQ(s.result.headMax, 6.0f);
  EXPECT_EQ(s.result.psiMin, -2.0f);
  EXPECT_EQ(s.result.psiMax, 0.0f);
  EXPECT_EQ(s.display.headReady.stored(), 1);
  EXPECT_EQ(s.display.psiReady.stored(), 1);
}

TEST(CalculateDriver, ExtremesOfEqualValuesAreTheFirstInGridOrderOnAnyThreadCount) {
  // 0 and -0 compare equal: the strict comparisons keep the first one met.
  for (int threads : {1, 2, 7}) {
    ProblemState s;
    s.problem.problemType = 5;
    testing::setGrid(s, 400, 300);
    std::fill(s.result.headGrid.begin(), s.result.headGrid.end(), -1.0f);
    std::fill(s.result.psiGrid.begin(), s.result.psiGrid.end(), 1.0f);
    // Nodes are stored column by column at i * 300 + j, so this -0 at 3007 precedes the 0 at
    // 105002. For psi the 0 at 6000 precedes the -0 at 117299.
    s.result.headGrid[10 * 300 + 7] = -0.0f;
    s.result.headGrid[350 * 300 + 2] = 0.0f;
    s.result.psiGrid[20 * 300] = 0.0f;
    s.result.psiGrid[390 * 300 + 299] = -0.0f;
    CalculationOptions options;
    options.threads = threads;
    ASSERT_FALSE(calculate(s, options).has_value());
    // An equality check cannot tell 0 from -0, so the sign bit shows which node won. With several
    // threads this holds only if partial extremes are combined in grid order.
    EXPECT_TRUE(std::signbit(s.result.headMax)) << threads;
    EXPECT_FALSE(std::signbit(s.result.psiMin)) << threads;
    EXPECT_EQ(s.result.headMin, -1.0f);
    EXPECT_EQ(s.result.psiMax, 1.0f);
  }
}

TEST(CalculateDriver, SwitchesDisplayLabelsOnAgain) {
  const ProblemState s = calculated(0, [](ProblemState& p) {
    p.display.showLabels.set(false);
    p.display.resultsShown.set(false);
  });
  EXPECT_EQ(s.display.showLabels.stored(), 1);
  EXPECT_EQ(s.display.resultsShown.stored(), 1);
  EXPECT_EQ(s.display.headReady.stored(), 1);
  EXPECT_EQ(s.display.psiReady.stored(), 1);
}

TEST(CalculateDriver, AfterWellsRowsTheNextProblemIsLaidOutForNxByNzAgain) {
  ProblemState s = calculated(3);
  // The wells change the number of result rows but not nz, which is still 51 for the next run.
  ASSERT_EQ(s.result.resultNz, 52);
  s.problem.problemType = 0;
  ASSERT_FALSE(calculate(s).has_value());
  EXPECT_EQ(s.result.resultNz, 51);
  EXPECT_EQ(s.result.resultNx, 51);
  EXPECT_EQ(s.result.zCoords.size(), 51u);
  EXPECT_EQ(s.result.headGrid.size(), 51u * 51u);
  EXPECT_EQ(s.result.zCoords[50], 20.0f);
  EXPECT_EQ(checkInvariants(s), "");
}

TEST(CalculateDriver, RunningTwiceGivesTheSameState) {
  for (int type = 0; type <= 3; ++type) {
    ProblemState once = calculated(type);
    // The copy already holds what the first run stored back, such as the layered depth, so the
    // second run must reproduce its results from those stored values.
    ProblemState twice = once;
    ASSERT_FALSE(calculate(twice).has_value());
    EXPECT_TRUE(once == twice) << type;
  }
}

TEST(CalculateDriver, ReportsProgressUpToOne) {
  std::mutex mutex;
  std::vector<double> reported;
  CalculationOptions options;
  options.threads = 3;
  options.progress = [&](double fraction) {
    std::lock_guard lock(mutex);
    reported.push_back(fraction);
  };
  calculated(
      1, [](ProblemState& p) { testing::setGrid(p, 301, 301); }, options);
  ASSERT_FALSE(reported.empty());
  // The last report must be exactly 1, not a sum of fractions that rounding leaves just short of
  // it.
  EXPECT_EQ(reported.back(), 1.0);
  for (double f : reported) {
    EXPECT_GE(f, 0.0);
    EXPECT_LE(f, 1.0);
  }
}

TEST(CalculateDriver, CancelBeforeOrDuringLeavesTheStateAsItWas) {
  for (int type = 0; type <= 3; ++type) {
    ProblemState before;
    before.problem.problemType = type;
    testing::setGrid(before, 201, 201);
    std::atomic<bool> cancel{false};
    CalculationOptions options;
    options.threads = 2;
    options.cancel = &cancel;
    // The first report raises the flag, so the run is stopped after it has begun; results must
    // therefore not reach the state piece by piece.
    options.progress = [&](double) { cancel = true; };  // cancel once work has started
    ProblemState s = before;
    EXPECT_EQ(calculate(s, options), std::optional<std::string>("Calculation cancelled.")) << type;
    EXPECT_TRUE(s == before) << type;

    // Now the flag is up before the call, and without a progress callback nothing else can raise
    // it.
    cancel = true;
    options.progress = nullptr;
    EXPECT_EQ(calculate(s, options), std::optional<std::string>("Calculation cancelled.")) << type;
    EXPECT_TRUE(s == before) << type;
  }
}

TEST(EstimatedNodeCount, CountsTheRowsASolutionMayAdd) {
  ProblemState s;
  s.problem.problemType = 3;
  // Each of the two default wells may add two rows: 51 * (51 + 4) = 2805.
  EXPECT_EQ(estimatedNodeCount(s.problem), 51 * (51 + 4));
  s.problem.problemType = 2;
  s.problem.nz = 5;
  // The three layers need at least 9 rows, so 5 is raised to 9, while the 40 below is enough and
  // stays.
  EXPECT_EQ(estimatedNodeCount(s.problem), 51 * 9);
  s.problem.nz = 40;
  EXPECT_EQ(estimatedNodeCount(s.problem), 51 * 40);
  s.problem.problemType = 0;
  s.problem.nx = 2'000'000'000;
  s.problem.nz = 2'000'000'000;
  // The product 4e18 overflows a 32-bit int but fits int64_t, whose largest value is about 9.2e18.
  // The count must be widened before multiplying.
  EXPECT_EQ(estimatedNodeCount(s.problem), int64_t{4'000'000'000'000'000'000});
}

}  // namespace
}  // namespace quorlan
