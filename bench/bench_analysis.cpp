// Speed of the analysis on all cores, against the targets it is held to: 1000
// pathlines round the wells of the start plan under 50 ms, its capture zones
// (a raster of 128 cells a side) and three isochrones under 1 s on one thread,
// and 100 water-table pathlines of the start multiple flow systems with their
// budget and flow systems under 200 ms; the zones of 6 by 6 wells within a few
// seconds, of 10 by 10 within half a minute on two cores; the ages of the start
// multiple flow systems at 201 x 101 nodes with three age contours and the
// transit-time distributions under 2 s on two cores. Arg 0 runs on every core,
// any other on that many threads.
#include <benchmark/benchmark.h>

#include "analysis/analysis_run.h"
#include "analysis/layered_series.h"
#include "analysis/section_series.h"

namespace {

using quorlan::ProblemDefinition;
using quorlan::analysis::AnalysisRequest;
using quorlan::analysis::AnalysisResult;

ProblemDefinition startProblem(int type) {
  ProblemDefinition p;
  p.problemType = type;
  return p;
}

void run(benchmark::State& st, const ProblemDefinition& problem, AnalysisRequest request) {
  request.threads = static_cast<int>(st.range(0));
  int64_t points = 0;
  for (auto _ : st) {
    const AnalysisResult result = quorlan::analysis::runAnalysis(problem, request);
    points = 0;
    for (const auto& line : result.pathlines) points += static_cast<int64_t>(line.points.size());
    benchmark::DoNotOptimize(result);
  }
  st.counters["vertices"] = static_cast<double>(points);
}

// 500 starts round each of the two wells: 1000 pathlines.
void BM_WellPathlines(benchmark::State& st) {
  AnalysisRequest request;
  request.wellPathlines = 500;
  run(st, startProblem(3), request);
}

void BM_CaptureZones(benchmark::State& st) {
  AnalysisRequest request;
  request.captureZones = true;
  request.isochrones = {365.0, 3650.0, 36525.0};
  run(st, startProblem(3), request);
}

// The steady zones of n by n extracting wells (rate -50) spread evenly over the
// start plan: the zones of many wells that share one flow field.
void BM_ManyWellZones(benchmark::State& st) {
  ProblemDefinition p = startProblem(3);
  p.wells.clear();
  const int n = static_cast<int>(st.range(1));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      p.wells.push_back(
          {static_cast<float>((i + 0.5) * 1000.0 / n), static_cast<float>((j + 0.5) * 1000.0 / n), -50.0f});
  AnalysisRequest request;
  request.captureZones = true;
  run(st, p, request);
}

void BM_SectionBudget(benchmark::State& st) {
  AnalysisRequest request;
  request.waterTablePathlines = 100;
  request.budget = true;
  run(st, startProblem(1), request);
}

// The age field at 201 x 101 nodes, its contours at 10, 100 and 1000 years and
// the transit-time distributions of the flow systems.
void BM_WaterAges(benchmark::State& st) {
  AnalysisRequest request;
  request.ages = true;
  request.ageColumns = 201;
  request.ageRows = 101;
  request.ageContours = {3652.5, 36525.0, 365250.0};
  run(st, startProblem(1), request);
}

// The flux series of the start layered (Arg 2) or multiple (Arg 1) section at
// 64 x 16 points of its top fifth, where most terms count: the analysis's
// innermost work in pathlines and ages.
template <typename Series>
void sumSeriesNearTop(benchmark::State& st, const Series& series, double length, double top) {
  for (auto _ : st) {
    double sum = 0.0;
    for (int i = 0; i < 64; ++i)
      for (int j = 0; j < 16; ++j) {
        const auto p = series.gradient(length * (i + 0.5) / 64, top * (0.8 + 0.2 * j / 16));
        sum += p.dhdx + p.dhdz;
      }
    benchmark::DoNotOptimize(sum);
  }
  st.SetItemsProcessed(st.iterations() * 64 * 16);
}

void BM_FluxSeriesNearTop(benchmark::State& st) {
  const ProblemDefinition p = startProblem(static_cast<int>(st.range(0)));
  if (p.problemType == 2) {
    const auto series = quorlan::analysis::layeredFluxSeries(p);
    sumSeriesNearTop(st, series, p.domainLength, series.geometry.top);
  } else {
    sumSeriesNearTop(st, quorlan::analysis::multipleFlowFluxSeries(p), p.domainLength, p.domainDepth);
  }
}

BENCHMARK(BM_FluxSeriesNearTop)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WellPathlines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CaptureZones)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ManyWellZones)
    ->Args({0, 6})
    ->Args({0, 10})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SectionBudget)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WaterAges)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
