// A zoom step from the wheel event to the picture on screen: the visible window
// evaluated anew with the document's node count, traced and recorded, then
// replayed onto a window-sized image, on two threads (all cores of a 2-core
// machine; measure under `taskset -c 0,1`). Targets: 50 ms at 201 x 201 nodes and
// 150 ms at 501 x 501 for problems 0, 1 and 3.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>

#include "model/problem_state.h"
#include "plot/flow_net_drawing.h"
#include "plot/recording_surface.h"
#include "plot/zoom_window.h"
#include "plot_qt/qpainter_surface.h"
#include "qt_benchmarks.h"
#include "solvers/calculate.h"
#include "solvers/window_evaluation.h"

namespace quorlan {
namespace {

constexpr int kThreads = 2;

ProblemState calculatedAt(int type, int size) {
  ProblemState s;
  s.problem.problemType = type;
  s.problem.nx = s.problem.nz = size;
  resizeGrids(s, size, size);
  if (calculate(s)) std::abort();
  return s;
}

// depth 0: one wheel step in from the whole domain, about its middle; depth 1: a
// window of a hundredth of the domain (about the first well in the plan).
WorldRect windowAt(const ProblemState& s, int depth) {
  const WorldRect domain = extentOf(s.result);
  double x = (domain.xMin + domain.xMax) / 2, z = (domain.zMin + domain.zMax) / 2;
  if (depth == 0) return zoomedWindow(domain, domain, 1.25, x, z);
  if (s.problem.problemType == 3) x = s.problem.wells[0].x, z = s.problem.wells[0].y;
  return zoomedWindow(domain, domain, 100.0, x, z);
}

void BM_ZoomStep(benchmark::State& bench) {
  const int type = static_cast<int>(bench.range(0));
  const int size = static_cast<int>(bench.range(1));
  const ProblemState document = calculatedAt(type, size);
  const WorldRect visible = windowAt(document, static_cast<int>(bench.range(2)));
  QImage screen(1200, 1000, QImage::Format_RGB32);
  CalculationOptions evaluation;
  evaluation.threads = kThreads;
  size_t calls = 0;
  for (auto _ : bench) {
    const std::optional<EvaluatedWindow> window = evaluateWindow(document, visible, evaluation);
    const RecordedPicture picture = RecordedPicture::record([&](DrawingSurface& surface) {
      DrawOptions drawing;
      drawing.threads = kThreads;
      drawing.window = &window->window;
      drawFlowNet(window->state, surface, drawing);
    });
    screen.fill(Qt::white);
    QPainter painter(&screen);
    QPainterSurface surface(painter, screen.rect());
    picture.replay(surface);
    calls = picture.callCount();
  }
  bench.counters["calls"] = static_cast<double>(calls);
}
BENCHMARK(BM_ZoomStep)
    ->ArgNames({"type", "size", "depth"})
    ->ArgsProduct({{0, 1, 3}, {201, 501}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace quorlan

int main(int argc, char** argv) {
  return quorlan::runQtBenchmarks<QGuiApplication>(argc, argv);
}
