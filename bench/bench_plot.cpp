// The flow-net drawing: tracing the default levels of a 2001 x 2001 field with
// the reference and the fast tracer, the whole picture to PNG, the repaint of a
// recorded picture, and the default 51 x 51 problem from parameters to picture.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "plot/contour_tracer.h"
#include "plot/flow_net_drawing.h"
#include "plot/recording_surface.h"
#include "plot_qt/picture_files.h"
#include "plot_qt/picture_rendering.h"
#include "plot_qt/qpainter_surface.h"
#include "qt_benchmarks.h"
#include "solvers/calculate.h"

namespace quorlan {
namespace {

// Counts the lines instead of drawing them, so only the tracing is measured.
class CountingSurface : public DrawingSurface {
 public:
  int64_t moves = 0;
  int64_t lines = 0;
  void MoveTo(int32_t, int32_t) override { ++moves; }
  void LineTo(int32_t, int32_t) override { ++lines; }
  void TextOut(int32_t, int32_t, const std::string&) override {}
  void Ellipse(const LogicalRect&, bool) override {}
  void Polygon(std::span<const LogicalPoint>, bool) override {}
  Pen SelectPen(const Pen& pen) override { return pen; }
  FontRequest SelectFont(const FontRequest& font) override { return font; }
  void SetTextColor(Color) override {}
  void SetBkColor(Color) override {}
  DeviceRect GetDrawingRect() const override { return {0, 0, 1200, 1000}; }
  void SetLogicalWindow(int32_t, int32_t) override {}
  bool IsPrinting() const override { return false; }
};

// The multiple-flow-systems start problem on a fine grid, calculated once.
const ProblemState& multipleFlowField(int32_t side) {
  static std::map<int32_t, ProblemState> fields;
  auto found = fields.find(side);
  if (found == fields.end()) {
    ProblemState state;
    state.problem.problemType = 1;
    state.problem.nx = side;
    state.problem.nz = side;
    if (auto refusal = calculate(state)) std::abort();
    found = fields.emplace(side, std::move(state)).first;
  }
  return found->second;
}

// The head field of the state as the tracer's working set, with its default levels.
TracerWorkingSet headWorkingSet(const ProblemState& s) {
  TracerWorkingSet work;
  work.resize(s.result.resultNx, s.result.resultNz);
  for (int32_t i = 0; i < s.result.resultNx; ++i) work.workX[i + 1] = s.result.xCoords[i];
  for (int32_t j = 0; j < s.result.resultNz; ++j) work.workZ[j + 1] = s.result.zCoords[j];
  std::copy_n(s.result.headGrid.begin(), int64_t{s.result.resultNx} * s.result.resultNz,
              work.workGrid.begin() + 1);
  work.workLevels.assign(s.levels.headLevels.begin(), s.levels.headLevels.begin() + s.levels.headLevelCount);
  work.levelCount = s.levels.headLevelCount;
  return work;
}

PlotTransform defaultTransform(const ProblemState& s) {
  PlotTransform t;
  t.plotFrame = *plotFrame(s);
  t.xScale = xScale(t.plotFrame, double{s.result.plotXMax} - s.result.plotXMin);
  t.zScale = zScale(t.plotFrame, double{s.result.plotZMax} - s.result.plotZMin);
  t.plotXMin = s.result.plotXMin;
  t.plotZMin = s.result.plotZMin;
  return t;
}

template <typename Tracer>
void traceHead(benchmark::State& bench, Tracer& tracer) {
  const ProblemState& s = multipleFlowField(static_cast<int32_t>(bench.range(0)));
  tracer.work = headWorkingSet(s);
  tracer.transform = defaultTransform(s);
  int64_t points = 0;
  for (auto _ : bench) {
    CountingSurface surface;
    tracer.DrawContours(surface, s.result.resultNx, s.result.resultNz);
    points = surface.moves + surface.lines;
  }
  bench.counters["levels"] = s.levels.headLevelCount;
  bench.counters["points"] = static_cast<double>(points);
  bench.SetItemsProcessed(bench.iterations() * 2 * int64_t{s.result.resultNx - 1} * (s.result.resultNz - 1));
}

void BM_DrawContoursReference(benchmark::State& bench) {
  ContourTracer tracer;
  traceHead(bench, tracer);
}
BENCHMARK(BM_DrawContoursReference)->Arg(501)->Arg(2001)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DrawContoursFast(benchmark::State& bench) {
  FastContourTracer tracer;
  tracer.threads = static_cast<int>(bench.range(1));
  traceHead(bench, tracer);
}
BENCHMARK(BM_DrawContoursFast)
    ->ArgNames({"side", "threads"})
    ->Args({501, 1})
    ->Args({2001, 1})
    ->Args({2001, 2})
    ->Args({2001, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The whole picture of the 2001 x 2001 field to a PNG of 2001 x 2001 pixels.
void BM_PicturePng(benchmark::State& bench) {
  const ProblemState& s = multipleFlowField(2001);
  for (auto _ : bench) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const QImage image = renderPicture(s, QSize(2001, 2001));
    image.save(&buffer, "PNG");
    benchmark::DoNotOptimize(buffer.size());
  }
}
BENCHMARK(BM_PicturePng)->Unit(benchmark::kMillisecond)->UseRealTime();

// From parameters to PNG file: calculation and picture of the 2001 x 2001 net.
void BM_WholeRunToPng(benchmark::State& bench) {
  const std::string path = "/tmp/quorlan-bench-plot.png";
  const int width = static_cast<int>(bench.range(0)), height = static_cast<int>(bench.range(1));
  for (auto _ : bench) {
    ProblemState state;
    state.problem.problemType = 1;
    state.problem.nx = state.problem.nz = 2001;
    if (calculate(state)) std::abort();
    if (writePictureFile(state, path, width, height)) std::abort();
  }
  std::remove(path.c_str());
}
// The batch command's default picture size, and a picture as fine as the grid.
BENCHMARK(BM_WholeRunToPng)
    ->ArgNames({"width", "height"})
    ->Args({1200, 1000})
    ->Args({2001, 2001})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A repaint: the recorded picture of the 2001 x 2001 net replayed onto a window-sized image.
void BM_RepaintRecorded(benchmark::State& bench) {
  const ProblemState& s = multipleFlowField(2001);
  const RecordedPicture picture =
      RecordedPicture::record([&](DrawingSurface& surface) { drawFlowNet(s, surface); });
  QImage image(1200, 1000, QImage::Format_RGB32);
  for (auto _ : bench) {
    image.fill(Qt::white);
    QPainter painter(&image);
    QPainterSurface surface(painter, image.rect());
    picture.replay(surface);
  }
  bench.counters["calls"] = static_cast<double>(picture.callCount());
  bench.counters["MB"] = static_cast<double>(picture.memoryBytes()) / 1e6;
}
BENCHMARK(BM_RepaintRecorded)->Unit(benchmark::kMillisecond)->UseRealTime();

// The default problem (51 x 51 wells) calculated and drawn onto a window-sized image.
void BM_DefaultProblemCalculatedAndDrawn(benchmark::State& bench) {
  QImage image(1200, 1000, QImage::Format_RGB32);
  for (auto _ : bench) {
    ProblemState state;
    if (calculate(state)) std::abort();
    image.fill(Qt::white);
    QPainter painter(&image);
    QPainterSurface surface(painter, image.rect());
    drawFlowNet(state, surface);
  }
}
BENCHMARK(BM_DefaultProblemCalculatedAndDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quorlan

int main(int argc, char** argv) {
  return quorlan::runQtBenchmarks<QGuiApplication>(argc, argv);
}
