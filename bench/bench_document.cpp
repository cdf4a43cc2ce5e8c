// Writing and reading document files and writing the report, for grids from the
// start size to a large one.
#include <benchmark/benchmark.h>

#include <sstream>

#include "model/document_file.h"
#include "output/report.h"

namespace {

// Fills the grids with a synthetic ramp instead of a calculation, so set-up stays cheap: node 1000
// gets a head of 21.0 and a psi of -2.0. The loop is bounded by headGrid but also indexes psiGrid,
// so both grids must have the same length.
quorlan::ProblemState filledState(int32_t columns, int32_t rows) {
  quorlan::ProblemState state;
  quorlan::resizeGrids(state, columns, rows);
  for (size_t k = 0; k < state.result.headGrid.size(); ++k) {
    state.result.headGrid[k] = 20.0f + 0.001f * static_cast<float>(k);
    state.result.psiGrid[k] = -0.002f * static_cast<float>(k);
  }
  return state;
}

void BM_WriteDocument(benchmark::State& bench) {
  const auto side = static_cast<int32_t>(bench.range(0));
  const quorlan::ProblemState state = filledState(side, side);
  for (auto _ : bench) {
    // A new stream each pass keeps the output from piling up across passes; its buffer growth is
    // part of the time.
    std::ostringstream out;
    quorlan::writeDocument(state, out);
    benchmark::DoNotOptimize(out.tellp());
  }
  // Counts grid nodes, 51 x 51 = 2601 a pass for the smaller size.
  bench.SetItemsProcessed(bench.iterations() * side * side);
}
BENCHMARK(BM_WriteDocument)->Arg(51)->Arg(301)->Unit(benchmark::kMillisecond);

// The input comes from writeDocument itself and is made before the timed loop, so the reader is
// measured on the writer's current format.
void BM_ReadDocument(benchmark::State& bench) {
  const auto side = static_cast<int32_t>(bench.range(0));
  std::ostringstream saved;
  quorlan::writeDocument(filledState(side, side), saved);
  const std::string bytes = saved.str();
  // One state takes all the reads, so later passes read into a state that has already been used.
  quorlan::ProblemState state;
  for (auto _ : bench) {
    std::istringstream in(bytes);
    benchmark::DoNotOptimize(quorlan::readDocument(in, state));
  }
  bench.SetBytesProcessed(bench.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadDocument)->Arg(51)->Arg(301)->Unit(benchmark::kMillisecond);

void BM_WriteReport(benchmark::State& bench) {
  const auto side = static_cast<int32_t>(bench.range(0));
  const quorlan::ProblemState state = filledState(side, side);
  for (auto _ : bench) {
    std::ostringstream out;
    quorlan::writeReport(state, out);
    benchmark::DoNotOptimize(out.tellp());
  }
  bench.SetItemsProcessed(bench.iterations() * side * side);
}
BENCHMARK(BM_WriteReport)->Arg(51)->Arg(301)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
