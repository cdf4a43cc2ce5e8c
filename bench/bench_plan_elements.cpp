// Speed of the plan with analytic elements: a well field by two rivers of 250
// segments each, five polygonal inhomogeneities and areal recharge. Solved and evaluated at 1001² (and traced),
// and solved again after a well moved, at 201².
#include <benchmark/benchmark.h>

#include <cmath>
#include <stdexcept>

#include "analysis/analysis_run.h"
#include "kinds/wells/solvers/plan_elements_solution.h"
#include "model/problem_state.h"
#include "solvers/calculate.h"

namespace {

using quorlan::ProblemState;

ProblemState riverModel(int size, int lenses) {
  ProblemState s;
  s.problem.problemType = 3;
  s.problem.nx = size;
  s.problem.nz = size;
  s.problem.uniformVelocity = 0.01f;
  s.problem.flowAngle = 10.0f;
  s.problem.hydraulicConductivity = 10.0f;
  s.problem.aquiferThickness = 30.0f;
  s.problem.wells.clear();
  for (int w = 0; w < 10; ++w)
    s.problem.wells.push_back({static_cast<float>(300.0 + 45.0 * w), static_cast<float>(420.0 + 30.0 * (w % 3)),
                               -150.0f});
  for (int r = 0; r < 2; ++r) {
    quorlan::LineElement river;
    river.kind = quorlan::LineElementKind::river;
    river.name = r == 0 ? "north" : "south";
    for (int i = 0; i <= 250; ++i) {
      const double x = -50.0 + 4.4 * i;
      const double y = (r == 0 ? 800.0 : 150.0) + 60.0 * std::sin(x / 90.0 + r);
      river.vertices.push_back({static_cast<float>(x), static_cast<float>(y), static_cast<float>(40.0 - 0.002 * i - r)});
    }
    s.problem.elements.lines.push_back(river);
  }
  // Five hexagonal lenses of their own conductivity between the rivers, clear of the wells.
  for (int k = 0; k < lenses; ++k) {
    quorlan::AreaElement lens;
    lens.kind = quorlan::AreaElementKind::inhomogeneity;
    lens.conductivity = k % 2 == 0 ? 30.0f : 2.0f;
    const double cx = 120.0 + 190.0 * k, cy = k % 2 == 0 ? 620.0 : 300.0;
    for (int v = 0; v < 6; ++v)
      lens.vertices.push_back({static_cast<float>(cx + 45.0 * std::cos(v * 1.0471975511965976)),
                               static_cast<float>(cy + 45.0 * std::sin(v * 1.0471975511965976)), 0.0f});
    s.problem.elements.areas.push_back(lens);
  }
  s.problem.elements.uniformRecharge = 0.0008f;
  s.problem.elements.rechargeCentreX = 500.0f;
  s.problem.elements.rechargeCentreY = 500.0f;
  s.problem.elements.reference = {true, 500.0f, 2000.0f, 42.0f};
  quorlan::ensureAtLeast(s.fileOnly.wellRow, s.problem.wellCount());
  quorlan::ensureAtLeast(s.fileOnly.psiBandCutY, s.problem.wellCount());
  quorlan::resizeGrids(s, size, size);
  return s;
}

// Solve, evaluate on 1001² and trace 40 pathlines back from the wells (arg: the
// number of lenses, 0 or 5).
void BM_PlanElementsSolveEvaluateTrace(benchmark::State& st) {
  const ProblemState start = riverModel(1001, static_cast<int>(st.range(0)));
  quorlan::analysis::AnalysisRequest request;
  request.wellPathlines = 4;
  for (auto _ : st) {
    ProblemState s = start;
    if (auto refusal = quorlan::calculate(s)) throw std::runtime_error(*refusal);
    const auto result = quorlan::analysis::runAnalysis(s.problem, request);
    benchmark::DoNotOptimize(result.pathlines.size());
    benchmark::DoNotOptimize(s.result.headGrid.data());
  }
}
BENCHMARK(BM_PlanElementsSolveEvaluateTrace)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// One step of a drag: a well moved, the model solved and evaluated at 201² (arg:
// the number of lenses).
void BM_PlanElementsMovedWell(benchmark::State& st) {
  ProblemState start = riverModel(201, static_cast<int>(st.range(0)));
  int step = 0;
  for (auto _ : st) {
    ProblemState s = start;
    s.problem.wells[3].x += static_cast<float>(++step % 7);
    if (auto refusal = quorlan::calculate(s)) throw std::runtime_error(*refusal);
    benchmark::DoNotOptimize(s.result.headGrid.data());
  }
}
BENCHMARK(BM_PlanElementsMovedWell)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The model solved and its grid of heads evaluated, without the rest of the
// calculation (levels, traced streamlines) (args: grid size, lenses).
void BM_PlanModelSolveAndGrid(benchmark::State& st) {
  const int size = static_cast<int>(st.range(0));
  const ProblemState start = riverModel(size, static_cast<int>(st.range(1)));
  std::vector<float> xs, ys;
  for (int i = 0; i < size; ++i) xs.push_back(static_cast<float>(1000.0 * i / (size - 1)));
  ys = xs;
  std::vector<float> head(static_cast<size_t>(size) * size), psi(head.size());
  int iterations = 0;
  for (auto _ : st) {
    const quorlan::PlanElementsSolution solution(start.problem);
    solution.evaluateGrid({xs, ys, {}}, {head.data(), psi.data(), size});
    benchmark::DoNotOptimize(head.data());
    iterations = solution.model().iterations();
  }
  st.counters["solves"] = iterations;  // the systems solved, conditions revised between them
}
BENCHMARK(BM_PlanModelSolveAndGrid)->Args({201, 0})->Args({1001, 0})->Args({201, 5})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
