// Picture export: the 8-bit bitmap of a large window and the metafile of the
// default wells problem.
#include <benchmark/benchmark.h>

#include <sstream>

#include "model/problem_state.h"
#include "output/dib_writer.h"
#include "output/emf_surface.h"
#include "plot/flow_net_drawing.h"
#include "solvers/calculate.h"

namespace quorlan {
namespace {

// A picture with a few colours in long runs, as the flow net has.
RgbImage stripedPicture(int32_t width, int32_t height) {
  RgbImage image(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      if (x % 37 == 0)
        image.setPixel(x, y, kBlue);
      else if (y % 41 == 0)
        image.setPixel(x, y, kRed);
  return image;
}

void BM_WriteDib8(benchmark::State& bench) {
  const auto side = static_cast<int32_t>(bench.range(0));
  const RgbImage image = stripedPicture(side, side);
  const DibPalette palette = makeDibPalette();
  for (auto _ : bench) {
    std::ostringstream out;
    writeDib8(image, out, palette);
    benchmark::DoNotOptimize(out.str().size());
  }
  bench.SetItemsProcessed(bench.iterations() * int64_t{side} * side);
}
BENCHMARK(BM_WriteDib8)->Arg(640)->Arg(2001)->Unit(benchmark::kMillisecond);

void BM_WriteEmfDefaultWells(benchmark::State& bench) {
  ProblemState state;
  calculate(state);
  for (auto _ : bench) {
    std::ostringstream out;
    writeEmf(state, out, emfFrameAt96Dpi(1200, 1000), PictureColors{});
    benchmark::DoNotOptimize(out.str().size());
  }
}
BENCHMARK(BM_WriteEmfDefaultWells)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorlan

BENCHMARK_MAIN();
