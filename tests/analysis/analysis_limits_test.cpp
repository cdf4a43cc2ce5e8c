// The total a run's pathlines may hold: refused before tracing from the settings
// alone, and stopped while tracing once the vertices and markers pass the limit.
#include <gtest/gtest.h>

#include "analysis/analysis_run.h"
#include "analysis_test_support.h"
#include "model/limits.h"

namespace quorlan::analysis {
namespace {

using testing::startProblem;

AnalysisRequest wellStartsRequest(int perWell, int threads) {
  AnalysisRequest request;
  request.wellPathlines = perWell;
  request.markerInterval = 50.0;
  request.threads = threads;
  return request;
}

TEST(AnalysisPointLimit, StopsTheRunOnceThePathlinesHoldMoreOnAnyThreadCount) {
  const ProblemDefinition plan = startProblem(3);
  const AnalysisResult whole = runAnalysis(plan, wellStartsRequest(8, 1));
  int64_t held = 0;
  for (const Pathline& line : whole.pathlines)
    held += static_cast<int64_t>(line.points.size() + line.markers.size());
  ASSERT_GT(held, 100);

  for (int threads : {1, 3, 8}) {
    AnalysisRequest request = wellStartsRequest(8, threads);
    request.pointLimit = held;  // exactly what the run holds: traced in full
    EXPECT_EQ(runAnalysis(plan, request), whole) << threads;
    request.pointLimit = held - 1;
    EXPECT_THROW(runAnalysis(plan, request), AnalysisTooLarge) << threads;
  }
}

TEST(AnalysisSizeEstimate, CountsTheStartsAndTheMarkersTheyMayCarry) {
  struct Case {
    int type;
    AnalysisSettings::StartMode mode;
    int32_t count;
    size_t points;
    float interval;
    float timeLimit;
    int64_t pathlines;
    int64_t markers;
  };
  using Mode = AnalysisSettings::StartMode;
  const Case cases[] = {
      // The start plan has two pumping wells.
      {3, Mode::wells, 10, 0, 0.0f, 1000.0f, 20, 0},
      {3, Mode::wells, 10, 3, 100.0f, 1000.0f, 23, 230},
      // A section's water-table starts; a plan has none, a section no well starts.
      {0, Mode::waterTable, 7, 1, 10.0f, 25.0f, 8, 16},
      {3, Mode::waterTable, 7, 1, 10.0f, 25.0f, 1, 2},
      {1, Mode::wells, 7, 0, 10.0f, 25.0f, 0, 0},
      // Each pathline carries at most the per-pathline limit.
      {3, Mode::wells, 1, 0, 1.0f, 1e9f, 2, 2 * limits::kMaxMarkersPerPathline},
  };
  for (const Case& c : cases) {
    AnalysisSettings settings;
    settings.startMode = c.mode;
    settings.startCount = c.count;
    settings.points.resize(c.points);
    settings.markerInterval = c.interval;
    settings.timeLimit = c.timeLimit;
    const AnalysisSize size = estimatedAnalysisSize(startProblem(c.type), settings);
    EXPECT_EQ(size.pathlines, c.pathlines) << c.type << " " << c.count;
    EXPECT_EQ(size.markers, c.markers) << c.type << " " << c.count;
    EXPECT_GT(size.bytes, 12 * (size.pathlines + size.markers) - 1);
    EXPECT_FALSE(analysisSizeRefusal(size, settings));
  }
}

TEST(AnalysisSizeEstimate, RefusesMoreMarkersThanOneAnalysisHolds) {
  AnalysisSettings settings;
  settings.startMode = AnalysisSettings::StartMode::wells;
  settings.startCount = 10000;
  settings.markerInterval = 5.0f;
  const AnalysisSize size = estimatedAnalysisSize(startProblem(3), settings);
  EXPECT_EQ(size.markers, 20000 * limits::kMaxMarkersPerPathline);
  const std::optional<std::string> refusal = analysisSizeRefusal(size, settings);
  ASSERT_TRUE(refusal);
  EXPECT_NE(refusal->find("20000 pathlines"), std::string::npos) << *refusal;
  EXPECT_NE(refusal->find("more than the 10000000"), std::string::npos) << *refusal;

  // Just within: a thousand pathlines may each carry their ten thousand markers.
  settings.startCount = 500;
  EXPECT_FALSE(analysisSizeRefusal(estimatedAnalysisSize(startProblem(3), settings), settings));
}

}  // namespace
}  // namespace quorlan::analysis
