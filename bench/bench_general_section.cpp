// The general section: a 2001 x 501 grid of 10 layers (contrasts of 10^3, Kx/Kz of
// 10) beneath a 200-point topographic profile, calculated, traced and drawn on two
// threads, and the flux field the analysis builds for it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "analysis/flow_field.h"
#include "analysis/section_budget.h"
#include "plot/flow_net_drawing.h"
#include "plot/null_surface.h"
#include "solvers/calculate.h"

namespace quorlan {
namespace {

ProblemState tenLayersUnderAProfile() {
  ProblemState s;
  s.problem.problemType = 4;
  s.problem.domainLength = 5000.0f;
  s.problem.general.layers.clear();
  for (int k = 1; k <= 10; ++k) {
    const float kx = static_cast<float>(std::pow(10.0, k % 4 - 1));
    s.problem.general.layers.push_back({static_cast<float>(5 + k), kx, kx / 10, 0.0f, 0.0f});
  }
  s.problem.general.waterTable = WaterTableForm::profile;
  for (int i = 0; i < 200; ++i) {
    const double x = i * 5000.0 / 199;
    const double h = 100 + 0.004 * x + 6 * std::sin(x / 300) + 2.5 * std::sin(x / 71 + 1) + 1.2 * std::sin(x / 23);
    s.problem.general.points.push_back({static_cast<float>(x), static_cast<float>(h)});
  }
  s.problem.nx = 2001;
  s.problem.nz = 501;
  resizeGrids(s, 2001, 501);
  return s;
}

void BM_GeneralSectionCalculatedTracedDrawn(benchmark::State& bench) {
  const ProblemState start = tenLayersUnderAProfile();
  CalculationOptions calculation;
  calculation.threads = 2;
  DrawOptions drawing;
  drawing.threads = 2;
  for (auto _ : bench) {
    ProblemState s = start;
    if (calculate(s, calculation)) std::abort();
    NullSurface surface;
    drawFlowNet(s, surface, drawing);
    benchmark::DoNotOptimize(s.result.headGrid.data());
  }
}
BENCHMARK(BM_GeneralSectionCalculatedTracedDrawn)->Unit(benchmark::kMillisecond);

void BM_GeneralSectionFluxField(benchmark::State& bench) {
  const ProblemState s = tenLayersUnderAProfile();
  for (auto _ : bench) {
    const auto field = analysis::prepareFlowField(s.problem);
    benchmark::DoNotOptimize(field->flux(1234.0, 80.0));
  }
}
BENCHMARK(BM_GeneralSectionFluxField)->Unit(benchmark::kMillisecond);

// The flux half a metre below the water table, where the series' closed-form
// tail carries the 200 points' kinks, at 1000 places along the section.
void BM_GeneralSectionFluxNearTheTop(benchmark::State& bench) {
  const ProblemState s = tenLayersUnderAProfile();
  const auto field = analysis::prepareFlowField(s.problem);
  const double top = s.problem.general.depth() - 0.5;
  for (auto _ : bench)
    for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(field->flux(5.0 * i + 2.5, top));
}
BENCHMARK(BM_GeneralSectionFluxNearTheTop)->Unit(benchmark::kMillisecond);

// The budget through the water table: its hinges from the flux along the top.
void BM_GeneralSectionTopBudget(benchmark::State& bench) {
  const ProblemState s = tenLayersUnderAProfile();
  const auto field = analysis::prepareFlowField(s.problem);
  for (auto _ : bench) benchmark::DoNotOptimize(analysis::waterTableBudget(*field->section()).recharge);
}
BENCHMARK(BM_GeneralSectionTopBudget)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorlan

BENCHMARK_MAIN();
