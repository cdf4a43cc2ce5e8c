// Speed of the calculation: the whole command per problem, and each solution
// table-driven against term by term, at 51^2, 501^2 and 2001^2 nodes.
#include <benchmark/benchmark.h>

#include <stdexcept>

#include "kinds/layered/solvers/layered_discharge.h"
#include "kinds/layered/solvers/layered_flow.h"
#include "model/problem_state.h"
#include "solvers/calculate.h"
#include "solvers/flow_solution.h"
#include "solvers/grid_layout.h"
#include "solvers/term_by_term.h"

namespace {

using quorlan::CalculationOptions;
using quorlan::ProblemState;

// Times the groundwater calculation for problem types 0 to 3 on square grids. startProblem makes
// the state a benchmark starts from. BM_Calculate puts it through the whole calculate command,
// BM_Solution lays the grid out once and times only the filling of the result grids, and
// BM_LayeredDischarge times one series on coordinates that an untimed calculate left behind.
// setCounters relates every run to its node count so that grid sizes can be compared, and the two
// argument functions span the combinations that the registrations at the bottom apply.
ProblemState startProblem(int problemType, int size) {
  ProblemState s;
  s.problem.problemType = problemType;
  s.problem.nx = size;
  s.problem.nz = size;
  quorlan::resizeGrids(s, size, size);
  return s;
}

void setCounters(benchmark::State& st, int size) {
  st.counters["nodes"] = static_cast<double>(size) * size;
  // The rate flag multiplies the nodes by the iterations and divides by the time, and kInvert
  // turns that into seconds per node: 2601 nodes in 26.01 microseconds give 1e-8 s, printed with
  // the suffix n as 10n.
  st.counters["ns/node"] =
      benchmark::Counter(static_cast<double>(size) * size,
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The calculate command on all cores (args: problem type, size).
void BM_Calculate(benchmark::State& st) {
  const int type = static_cast<int>(st.range(0));
  const int size = static_cast<int>(st.range(1));
  const ProblemState start = startProblem(type, size);
  for (auto _ : st) {
    // Every iteration needs an uncalculated state, because calculate writes its results into the
    // one it gets. This copy is part of the measured time.
    ProblemState s = start;
    if (quorlan::calculate(s)) throw std::runtime_error("refused");
    benchmark::DoNotOptimize(s.result.headGrid.data());
  }
  setCounters(st, size);
}

// One solution alone (args: problem type, size, threads; threads 0 = term by term).
void BM_Solution(benchmark::State& st) {
  const int type = static_cast<int>(st.range(0));
  const int size = static_cast<int>(st.range(1));
  const int threads = static_cast<int>(st.range(2));
  ProblemState start = startProblem(type, size);
  {
    // The evaluation below needs a grid that is already laid out, so layout and stored parameters
    // are prepared once here, before the timed loop, and copied with the state.
    const quorlan::GridLayout layout = quorlan::layOut(start.problem, quorlan::problemExtent(start.problem),
                                                       start.problem.nx, start.problem.nz);
    quorlan::installLayout(layout, start.result, start.fileOnly);
    quorlan::storeAsCalculated(start.problem, layout);
  }
  CalculationOptions options;
  options.threads = threads;
  for (auto _ : st) {
    // At 2001 x 2001 nodes, copying the grids would weigh on the figure, so the clock stands still
    // for the copy.
    st.PauseTiming();
    ProblemState s = start;
    st.ResumeTiming();
    // Zero threads selects the term-by-term solver here and never reaches evaluateResultGrid,
    // whereas BM_LayeredDischarge hands its 0 on in the options.
    if (threads == 0) {
      switch (type) {
        case 0:
          quorlan::term_by_term::solveSingleFlowSystem(s);
          break;
        case 1:
          quorlan::term_by_term::solveMultipleFlowSystems(s);
          break;
        case 2:
          quorlan::term_by_term::solveLayeredFlowSystem(s);
          break;
        default:
          quorlan::term_by_term::solveWellsInUniformFlow(s);
          break;
      }
    } else {
      quorlan::evaluateResultGrid(s.problem, s.result, options);
    }
    benchmark::DoNotOptimize(s.result.headGrid.data());
  }
  setCounters(st, size);
}

void calculateArguments(benchmark::internal::Benchmark* b) {
  b->ArgNames({"type", "size"});
  for (int type = 0; type <= 3; ++type)
    for (int size : {51, 501, 2001}) b->Args({type, size});
  b->Unit(benchmark::kMillisecond);
}

void solutionArguments(benchmark::internal::Benchmark* b) {
  b->ArgNames({"type", "size", "threads"});
  // Four types, three sizes and three thread settings make 36 runs.
  for (int type = 0; type <= 3; ++type)
    for (int size : {51, 501, 2001})
      for (int threads : {0, 1, 2}) b->Args({type, size, threads});
  b->Unit(benchmark::kMillisecond);
}

}  // namespace

// The layered start problem's K psi from the close series (equal discharge, zoom),
// at its calculated nodes (args: size, threads), against BM_Calculate's whole calculation.
void BM_LayeredDischarge(benchmark::State& st) {
  const int size = static_cast<int>(st.range(0));
  ProblemState s = startProblem(2, size);
  // Run once, untimed, to fill the coordinates and node counts that the grid below is built from.
  if (quorlan::calculate(s)) throw std::runtime_error("refused");
  const quorlan::FlowResult& r = s.result;
  const std::vector<int8_t> layers = quorlan::layeredRowLayers(r.resultNz);
  // The spans look into s.result and take the node counts, not the vector sizes, as their length,
  // so s must stay unchanged while grid is in use.
  const quorlan::GridCoordinates grid{std::span<const float>(r.xCoords.data(), static_cast<size_t>(r.resultNx)),
                                      std::span<const float>(r.zCoords.data(), static_cast<size_t>(r.resultNz)),
                                      layers};
  CalculationOptions options;
  options.threads = static_cast<int>(st.range(1));
  for (auto _ : st) benchmark::DoNotOptimize(quorlan::layeredDischarge(s.problem, grid, options).data());
  setCounters(st, size);
}

BENCHMARK(BM_Calculate)->Apply(calculateArguments);
BENCHMARK(BM_LayeredDischarge)->Args({51, 1})->Args({501, 0})->Args({2001, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Solution)->Apply(solutionArguments);

BENCHMARK_MAIN();
