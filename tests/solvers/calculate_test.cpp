#include "solvers/calculate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>
#include <ostream>

#include "solver_test_support.h"

namespace quorlan {
namespace {

using testing::calculated;

// The figures each start problem gives, with the default levels the driver derives.
struct StartFigures {
  const char* name;
  int problemType;
  float headMin, headMax, psiMin, psiMax;
  float tolerance;
  float interval;
  int headLevelCount, psiLevelCount;
  int resultNz;
};

void PrintTo(const StartFigures& c, std::ostream* os) {
  *os << c.name;
}

class StartProblem : public ::testing::TestWithParam<StartFigures> {};

TEST_P(StartProblem, GivesTheKnownRangesIntervalAndLevelCounts) {
  const StartFigures f = GetParam();
  const ProblemState s = calculated(f.problemType);
  EXPECT_NEAR(s.headMin, f.headMin, f.tolerance);
  EXPECT_NEAR(s.headMax, f.headMax, f.tolerance);
  EXPECT_NEAR(s.psiMin, f.psiMin, f.tolerance);
  EXPECT_NEAR(s.psiMax, f.psiMax, f.tolerance);
  EXPECT_NEAR(s.headInterval, f.interval, 5e-5);
  EXPECT_EQ(s.psiInterval, s.headInterval);
  EXPECT_EQ(s.headLevelCount, f.headLevelCount);
  EXPECT_EQ(s.psiLevelCount, f.psiLevelCount);
  EXPECT_EQ(s.levelCount, std::max(f.headLevelCount, f.psiLevelCount));
  EXPECT_EQ(s.resultNx, 51);
  EXPECT_EQ(s.resultNz, f.resultNz);
  EXPECT_EQ(s.headLevels.size(), static_cast<size_t>(f.headLevelCount) + 1);
  EXPECT_EQ(s.psiLevels.size(), static_cast<size_t>(f.psiLevelCount) + 1);
  EXPECT_EQ(s.workLevels.size(), static_cast<size_t>(s.levelCount) + 1);
  EXPECT_EQ(checkInvariants(s), "");
}

INSTANTIATE_TEST_SUITE_P(
    Figures, StartProblem,
    ::testing::Values(
        StartFigures{"single", 0, 20.02f, 39.98f, -2.001f, 0.0f, 0.001f, 0.2153f, 92, 9, 51},
        StartFigures{"multiple", 1, 20.056f, 44.944f, 0.0f, 2.5965f, 0.001f, 0.26946f, 92, 9, 51},
        StartFigures{"layered", 2, 30.533f, 128.988f, 0.0f, 53.67f, 0.002f, 1.4914f, 66, 35, 51},
        StartFigures{"wells", 3, -47.356f, 27.356f, -20.0f, 0.0f, 0.001f, 0.92855f, 80, 21, 52}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CalculateLevels, AccumulateTheIntervalInSinglePrecisionFromTheMinimum) {
  const ProblemState s = calculated(0);
  EXPECT_NEAR(s.headLevels[0], 20.236f, 0.0005f);
  float level = static_cast<float>(static_cast<double>(s.headMin) + s.headInterval);
  for (int k = 0; k <= s.headLevelCount; ++k) {
    EXPECT_EQ(s.headLevels[k], level) << k;
    level = static_cast<float>(static_cast<double>(level) + s.headInterval);
  }
  EXPECT_LE(s.headLevels[s.headLevelCount - 1], s.headMax);
  EXPECT_GT(s.headLevels[s.headLevelCount], s.headMax - s.headInterval);
  EXPECT_EQ(s.headContourMin, s.headLevels[0]);
  EXPECT_EQ(s.headContourMax, s.headLevels[s.headLevelCount - 1]);
  EXPECT_EQ(s.psiContourMin, s.psiLevels[0]);
  EXPECT_EQ(s.psiContourMax, s.psiLevels[s.psiLevelCount - 1]);
}

TEST(CalculateLevels, IntervalIsTheMeanOfBothRangesOverFiftyOne) {
  const ProblemState s = calculated(1);
  const double headRange = static_cast<double>(s.headMax) - s.headMin;
  const double psiRange = static_cast<double>(s.psiMax) - s.psiMin;
  const double c = 1.0f / 51;
  EXPECT_EQ(s.headInterval, static_cast<float>((psiRange * c + headRange * c) * 0.5));
  EXPECT_EQ(s.headLevelCount, static_cast<int>(headRange / s.headInterval));
  EXPECT_EQ(s.psiLevelCount,
            static_cast<int>(static_cast<float>(psiRange) / static_cast<double>(s.headInterval)));
}

TEST(CalculateLevels, ConstantFieldsGiveZeroCountsAndOneLevel) {
  // A flat water table: head D everywhere and no flow, so both ranges are 0.
  const ProblemState s = calculated(0, [](ProblemState& p) { p.slopeOrAmplitude = 0.0f; });
  EXPECT_EQ(s.headMin, 20.0f);
  EXPECT_EQ(s.headMax, 20.0f);
  EXPECT_EQ(s.headInterval, 0.0f);
  EXPECT_EQ(s.headLevelCount, 0);
  EXPECT_EQ(s.psiLevelCount, 0);
  EXPECT_EQ(s.levelCount, 0);
  ASSERT_EQ(s.headLevels.size(), 1u);
  ASSERT_EQ(s.psiLevels.size(), 1u);
  ASSERT_EQ(s.workLevels.size(), 1u);
  EXPECT_EQ(s.headLevels[0], 20.0f);
  EXPECT_EQ(s.headContourMin, 20.0f);
  EXPECT_EQ(s.headContourMax, 20.0f);
  EXPECT_EQ(s.psiContourMin, 0.0f);
  EXPECT_EQ(s.psiContourMax, 0.0f);
  EXPECT_EQ(s.plotReady[0], 1);
}

TEST(CalculateLevels, OneFieldWithZeroCountKeepsItsOneEntryAsFirstAndLastLevel) {
  // Uniform flow along x in a plan only 1 wide in y: the stream function barely
  // varies, so its range is far below the common interval.
  const ProblemState s = calculated(3, [](ProblemState& p) {
    testing::setWells(p, {});
    p.wellDomainYMax = 1.0f;
  });
  EXPECT_GT(s.headLevelCount, 0);
  EXPECT_EQ(s.psiLevelCount, 0);
  ASSERT_EQ(s.psiLevels.size(), 1u);
  EXPECT_EQ(s.psiLevels[0], static_cast<float>(static_cast<double>(s.psiMin) + s.psiInterval));
  EXPECT_EQ(s.psiContourMin, s.psiLevels[0]);
  EXPECT_EQ(s.psiContourMax, s.psiLevels[0]);
}

// Every level below the maximum, ascending, the spare finite, first and last
// contour the first and last entry.
void expectSoundLevels(const std::vector<float>& levels, int count, float maximum, float first, float last) {
  ASSERT_EQ(levels.size(), static_cast<size_t>(count) + 1);
  for (int k = 0; k < count; ++k) {
    EXPECT_LT(levels[k], maximum) << k;
    if (k > 0) {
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
    p.slopeOrAmplitude = 1.24007954e-07f;
    p.domainDepth = 5.86459208f;
    p.domainLength = 2594.46899f;
  });
  EXPECT_LT(s.headLevelCount, 101);
  EXPECT_GE(s.headLevels[s.headLevelCount], s.headMax);  // the entry that reached it is the spare
  expectSoundLevels(s.headLevels, s.headLevelCount, s.headMax, s.headContourMin, s.headContourMax);
  expectSoundLevels(s.psiLevels, s.psiLevelCount, s.psiMax, s.psiContourMin, s.psiContourMax);
  EXPECT_EQ(s.levelCount, std::max(s.headLevelCount, s.psiLevelCount));
  EXPECT_EQ(s.workLevels.size(), static_cast<size_t>(s.levelCount) + 1);
}

TEST(CalculateLevels, SpareNextToTheLargestFloatIsTheLargestFloat) {
  const ProblemState s = calculated(3, [](ProblemState& p) {
    testing::setWells(p, {});
    testing::setGrid(p, 11, 11);
    p.uniformVelocity = -3.40180258e+35f;
  });
  expectSoundLevels(s.headLevels, s.headLevelCount, s.headMax, s.headContourMin, s.headContourMax);
  expectSoundLevels(s.psiLevels, s.psiLevelCount, s.psiMax, s.psiContourMin, s.psiContourMax);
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

TEST_P(FarExtremes, AreThoseOfTheGridEvenBeyondOneETwenty) {
  const ProblemState s = calculated(GetParam().problemType, GetParam().edit);
  const size_t nodes = static_cast<size_t>(s.resultNx) * s.resultNz;
  const auto [headLow, headHigh] = std::minmax_element(s.headGrid.begin(), s.headGrid.begin() + nodes);
  const auto [psiLow, psiHigh] = std::minmax_element(s.psiGrid.begin(), s.psiGrid.begin() + nodes);
  EXPECT_EQ(s.headMin, *headLow);
  EXPECT_EQ(s.headMax, *headHigh);
  EXPECT_EQ(s.psiMin, *psiLow);
  EXPECT_EQ(s.psiMax, *psiHigh);
  expectSoundLevels(s.headLevels, s.headLevelCount, s.headMax, s.headContourMin, s.headContourMax);
}

INSTANTIATE_TEST_SUITE_P(Problems, FarExtremes,
                         ::testing::Values(FarExtremesCase{"UniformFlowOnly", 3,
                                                           [](ProblemState& p) {
                                                             testing::setWells(p, {});
                                                             p.uniformVelocity = -1e30f;
                                                             p.wellDomainXMin = 1.0f;
                                                             p.wellDomainYMin = 1.0f;
                                                           }},
                                           FarExtremesCase{"HugeNegativeSection", 0,
                                                           [](ProblemState& p) {
                                                             p.slopeOrAmplitude = -0.752394021f;
                                                             p.domainDepth = 474.533997f;
                                                             p.domainLength = -1.96703007e+38f;
                                                             testing::setGrid(p, 7, 40);
                                                           }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CalculateDriver, TakesTheExtentFromTheProblemType) {
  struct Case {
    int problemType;
    float xMin, xMax, zMin, zMax;
  };
  for (const Case c : {Case{0, 0, 200, 0, 20}, Case{1, 0, 200, 0, 20}, Case{-1, 0, 200, 0, 20},
                       Case{3, 0, 1000, 0, 1000}, Case{5, -10, 30, 5, 7}}) {
    ProblemState s = calculated(c.problemType, [](ProblemState& p) {
      if (p.problemType == 5) {
        p.wellDomainXMin = -10;
        p.wellDomainXMax = 30;
        p.wellDomainYMin = 5;
        p.wellDomainYMax = 7;
      }
    });
    EXPECT_EQ(s.plotXMin, c.xMin) << c.problemType;
    EXPECT_EQ(s.plotXMax, c.xMax) << c.problemType;
    EXPECT_EQ(s.plotZMin, c.zMin) << c.problemType;
    EXPECT_EQ(s.plotZMax, c.zMax) << c.problemType;
    EXPECT_EQ(s.xCoords[50], c.xMax) << c.problemType;
  }
}

TEST(CalculateDriver, LayeredDepthIsTheSumOfTheThicknessesWhateverItHeld) {
  const ProblemState s = calculated(2, [](ProblemState& p) {
    p.layerThickness = {10.0f, 20.0f, 30.0f};
    p.domainDepth = 7.0f;
  });
  EXPECT_EQ(s.domainDepth, 60.0f);
  EXPECT_EQ(s.plotZMax, 60.0f);
}

TEST(CalculateDriver, CoordinatesAreRoundedOnceFromTheStep) {
  const ProblemState s = calculated(0, [](ProblemState& p) {
    p.domainLength = 0.7f;
    p.domainDepth = 0.3f;
    testing::setGrid(p, 7, 13);
  });
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(s.xCoords[i], static_cast<float>(0.0 + (static_cast<double>(0.7f) - 0.0) / 6 * i)) << i;
  for (int j = 0; j < 13; ++j)
    EXPECT_EQ(s.zCoords[j], static_cast<float>(0.0 + (static_cast<double>(0.3f) - 0.0) / 12 * j)) << j;
}

TEST(CalculateDriver, OtherProblemTypesRunNoSolutionButEnableTheDrawing) {
  ProblemState before;
  before.problemType = 5;
  for (size_t n = 0; n < before.headGrid.size(); ++n) {
    before.headGrid[n] = static_cast<float>(n % 7);
    before.psiGrid[n] = -static_cast<float>(n % 3);
  }
  ProblemState s = before;
  ASSERT_FALSE(calculate(s).has_value());
  EXPECT_EQ(s.headGrid, before.headGrid);
  EXPECT_EQ(s.psiGrid, before.psiGrid);
  EXPECT_EQ(s.headMin, 0.0f);
  EXPECT_EQ(s.headMax, 6.0f);
  EXPECT_EQ(s.psiMin, -2.0f);
  EXPECT_EQ(s.psiMax, 0.0f);
  EXPECT_EQ(s.plotReady[0], 1);
  EXPECT_EQ(s.plotReady[2], 1);
}

TEST(CalculateDriver, ExtremesOfEqualValuesAreTheFirstInGridOrderOnAnyThreadCount) {
  // 0 and -0 compare equal: the strict comparisons keep the first one met.
  for (int threads : {1, 2, 7}) {
    ProblemState s;
    s.problemType = 5;
    testing::setGrid(s, 400, 300);
    std::fill(s.headGrid.begin(), s.headGrid.end(), -1.0f);
    std::fill(s.psiGrid.begin(), s.psiGrid.end(), 1.0f);
    s.headGrid[10 * 300 + 7] = -0.0f;
    s.headGrid[350 * 300 + 2] = 0.0f;
    s.psiGrid[20 * 300] = 0.0f;
    s.psiGrid[390 * 300 + 299] = -0.0f;
    CalculationOptions options;
    options.threads = threads;
    ASSERT_FALSE(calculate(s, options).has_value());
    EXPECT_TRUE(std::signbit(s.headMax)) << threads;
    EXPECT_FALSE(std::signbit(s.psiMin)) << threads;
    EXPECT_EQ(s.headMin, -1.0f);
    EXPECT_EQ(s.psiMax, 1.0f);
  }
}

TEST(CalculateDriver, SwitchesDisplayLabelsOnAgain) {
  const ProblemState s = calculated(0, [](ProblemState& p) {
    p.plotShow[0] = 0;
    p.plotShow[3] = 0;
  });
  EXPECT_EQ(s.plotShow[0], 1);
  EXPECT_EQ(s.plotShow[3], 1);
  EXPECT_EQ(s.plotReady[0], 1);
  EXPECT_EQ(s.plotReady[2], 1);
}

TEST(CalculateDriver, AfterWellsRowsTheNextProblemIsLaidOutForNxByNzAgain) {
  ProblemState s = calculated(3);
  ASSERT_EQ(s.resultNz, 52);
  s.problemType = 0;
  ASSERT_FALSE(calculate(s).has_value());
  EXPECT_EQ(s.resultNz, 51);
  EXPECT_EQ(s.resultNx, 51);
  EXPECT_EQ(s.zCoords.size(), 51u);
  EXPECT_EQ(s.headGrid.size(), 51u * 51u);
  EXPECT_EQ(s.zCoords[50], 20.0f);
  EXPECT_EQ(checkInvariants(s), "");
}

TEST(CalculateDriver, RunningTwiceGivesTheSameState) {
  for (int type = 0; type <= 3; ++type) {
    ProblemState once = calculated(type);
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
  EXPECT_EQ(reported.back(), 1.0);
  for (double f : reported) {
    EXPECT_GE(f, 0.0);
    EXPECT_LE(f, 1.0);
  }
}

TEST(CalculateDriver, CancelBeforeOrDuringLeavesTheStateAsItWas) {
  for (int type = 0; type <= 3; ++type) {
    ProblemState before;
    before.problemType = type;
    testing::setGrid(before, 201, 201);
    std::atomic<bool> cancel{false};
    CalculationOptions options;
    options.threads = 2;
    options.cancel = &cancel;
    options.progress = [&](double) { cancel = true; };  // cancel once work has started
    ProblemState s = before;
    EXPECT_EQ(calculate(s, options), std::optional<std::string>("Calculation cancelled.")) << type;
    EXPECT_TRUE(s == before) << type;

    cancel = true;
    options.progress = nullptr;
    EXPECT_EQ(calculate(s, options), std::optional<std::string>("Calculation cancelled.")) << type;
    EXPECT_TRUE(s == before) << type;
  }
}

TEST(EstimatedNodeCount, CountsTheRowsASolutionMayAdd) {
  ProblemState s;
  s.problemType = 3;
  EXPECT_EQ(estimatedNodeCount(s), 51 * (51 + 4));
  s.problemType = 2;
  s.nz = 5;
  EXPECT_EQ(estimatedNodeCount(s), 51 * 9);
  s.nz = 40;
  EXPECT_EQ(estimatedNodeCount(s), 51 * 40);
  s.problemType = 0;
  s.nx = 2'000'000'000;
  s.nz = 2'000'000'000;
  EXPECT_EQ(estimatedNodeCount(s), int64_t{4'000'000'000'000'000'000});
}

}  // namespace
}  // namespace quorlan
