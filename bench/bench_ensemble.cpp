// Speed of capture-zone realisations: the start wells problem with a lognormal
// uniform flow and a uniform porosity, each realisation's map nodes' fates
// (the steady zone and one isochrone) on one thread, the realisations over the
// threads, on a map of 201 by 201 nodes. The figure to read is the time per realisation
// ("per_realisation", seconds); the target is 10,000 realisations in under 5
// minutes on 2 cores (30 ms a realisation on each core). Args: realisations,
// threads (0: every core), and 1 for the isochrone beside the steady zone.
#include <benchmark/benchmark.h>

#include <variant>

#include "ensemble/capture_ensemble.h"

namespace {

using namespace quorlan::ensemble;

void BM_CaptureRealisations(benchmark::State& st) {
  quorlan::ProblemState state;
  state.problem.problemType = 3;
  CaptureEnsembleRequest request;
  for (const char* vary : {"uniformVelocity=lognormal(0.02,0.3)", "porosity=uniform(0.2,0.3)"})
    request.varied.push_back(std::get<VariedParameter>(parseVariedParameter(vary)));
  request.seed = 1;
  request.count = st.range(0);
  request.threads = static_cast<int>(st.range(1));
  if (st.range(2) != 0) request.isochrones = {3650.0};
  request.mapNx = request.mapNy = 201;
  for (auto _ : st) {
    auto result = captureEnsemble(state, request);
    if (std::holds_alternative<std::string>(result)) st.SkipWithError(std::get<std::string>(result).c_str());
    benchmark::DoNotOptimize(result);
  }
  st.counters["per_realisation"] =
      benchmark::Counter(static_cast<double>(request.count), benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
}
BENCHMARK(BM_CaptureRealisations)
    ->Args({16, 1, 1})
    ->Args({16, 2, 1})
    ->Args({16, 2, 0})
    ->Args({32, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
