// Exporting a large flow net: tracing the picture again for the export, as the
// window once did, against replaying the picture it already traced.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <map>
#include <sstream>

#include "model/problem_state.h"
#include "output/dib_writer.h"
#include "output/emf_surface.h"
#include "plot/flow_net_drawing.h"
#include "plot/recording_surface.h"
#include "plot_qt/picture_rendering.h"
#include "plot_qt/qpainter_surface.h"
#include "qt_benchmarks.h"
#include "solvers/calculate.h"

namespace quorlan {
namespace {

// The multiple-flow-systems start problem on a side x side grid, calculated once.
const ProblemState& multipleFlowField(int32_t side) {
  // The cache outlives a single benchmark call, because the library may call a benchmark function
  // several times while it settles the iteration count. Returned references stay valid as other
  // sizes are added, since std::map does not move its elements on insertion. The map has no lock,
  // so it relies on calls from one thread.
  static std::map<int32_t, ProblemState> fields;
  auto found = fields.find(side);
  if (found == fields.end()) {
    ProblemState state;
    state.problem.problemType = 1;
    state.problem.nx = side;
    state.problem.nz = side;
    // A true result means the calculation was refused; aborting keeps an empty field from being
    // timed.
    if (calculate(state)) std::abort();
    found = fields.emplace(side, std::move(state)).first;
  }
  return found->second;
}

// Traces the flow net once per grid size and keeps the recorded drawing calls. Callers fetch it
// before their timed loop, so neither the calculation nor the tracing counts towards the replay
// figures.
const RecordedPicture& tracedPicture(int32_t side) {
  static std::map<int32_t, RecordedPicture> pictures;
  auto found = pictures.find(side);
  if (found == pictures.end()) {
    const ProblemState& state = multipleFlowField(side);
    found = pictures
                .emplace(side, RecordedPicture::record([&](DrawingSurface& surface) {
                           drawFlowNet(state, surface, PictureColors{});
                         }))
                .first;
  }
  return found->second;
}

// Shared by both metafile benchmarks, so that they differ in where the picture comes from and not
// in its size.
const EmfFrame kFrame = emfFrameAt96Dpi(1200, 1000);

void BM_MetafileTraced(benchmark::State& bench) {
  const ProblemState& state = multipleFlowField(static_cast<int32_t>(bench.range(0)));
  for (auto _ : bench) {
    std::ostringstream out;
    writeEmf(state, out, kFrame, PictureColors{});
    benchmark::DoNotOptimize(out.str().size());
  }
}
BENCHMARK(BM_MetafileTraced)->Arg(501)->Arg(2001)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MetafileReplayed(benchmark::State& bench) {
  const RecordedPicture& picture = tracedPicture(static_cast<int32_t>(bench.range(0)));
  for (auto _ : bench) {
    // The surface collects one metafile and is finished at the end of the pass, so each replay
    // needs its own.
    EmfSurface surface(kFrame, EmfDescription{"TORVA", "save"});
    picture.replay(surface);
    benchmark::DoNotOptimize(surface.finish().size());
  }
}
BENCHMARK(BM_MetafileReplayed)->Arg(501)->Arg(2001)->Unit(benchmark::kMillisecond)->UseRealTime();

// The 8-bit bitmap of a 1200 x 1000 window.
void writeBitmap(const QImage& picture) {
  // The row stride is passed apart from the width because QImage may pad its rows.
  const RgbImage image =
      rgbImageFromXrgb32(picture.constBits(), picture.width(), picture.height(), picture.bytesPerLine());
  std::ostringstream out;
  writeDib8(image, out, makeDibPalette());
  benchmark::DoNotOptimize(out.str().size());
}

void BM_BitmapTraced(benchmark::State& bench) {
  const ProblemState& state = multipleFlowField(static_cast<int32_t>(bench.range(0)));
  // Rendering from the state draws the flow net anew each pass, while the bitmap conversion is the
  // same as in the replayed case.
  for (auto _ : bench) writeBitmap(renderPicture(state, QSize(1200, 1000)));
}
BENCHMARK(BM_BitmapTraced)->Arg(501)->Arg(2001)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BitmapReplayed(benchmark::State& bench) {
  const RecordedPicture& picture = tracedPicture(static_cast<int32_t>(bench.range(0)));
  for (auto _ : bench) {
    QImage image(1200, 1000, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so the background must be painted before the replay.
    image.fill(Qt::white);
    {
      // The inner block ends the painter before the image's pixels are read; the surface, declared
      // after the painter it draws through, is destroyed first.
      QPainter painter(&image);
      QPainterSurface surface(painter, image.rect());
      picture.replay(surface);
    }
    writeBitmap(image);
  }
}
BENCHMARK(BM_BitmapReplayed)->Arg(501)->Arg(2001)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quorlan

int main(int argc, char** argv) {
  return quorlan::runQtBenchmarks<QGuiApplication>(argc, argv);
}
