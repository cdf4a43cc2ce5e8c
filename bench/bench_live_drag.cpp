// A well dragged on the plan with the flow net following it. One redraw is a
// frame of the live recalculation (the calculation of the moved well and its
// traced picture), the undo step it makes, and the repaint of the window.
//
//  - BM_LiveDragFrame: the work of one frame, without the window, at N x N nodes;
//  - BM_LiveDragInTheWindow: the whole window, pointer moves sent to the view one
//    after another, each waited for until its frame is on screen (the window
//    never starts frames closer than LiveRecalculation::kFrameInterval).
//
// The target is at least 20 redraws per second at 101 x 101 nodes on two cores:
//   taskset -c 0,1 build/bench/bench_live_drag
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "app/app_seams.h"
#include "app/command_ids.h"
#include "app/live_recalculation.h"
#include "app/main_frame.h"
#include "app/quorlan_app.h"
#include "app/quorlan_doc.h"
#include "app/quorlan_view.h"
#include "app/well_editor.h"
#include "forms/element_results.h"
#include "forms/well_editing.h"
#include "forms_qt/dialog_provider.h"
#include "model/problem_lists.h"
#include "model/state_change.h"
#include "plot_qt/qpainter_surface.h"
#include "qt_benchmarks.h"
#include "solvers/calculate.h"

namespace quorlan {
namespace {

ProblemState wellsProblem(int32_t side) {
  ProblemState state;
  state.problem.nx = side;
  state.problem.nz = side;
  if (calculate(state)) std::abort();
  return state;
}

void BM_LiveDragFrame(benchmark::State& bench) {
  ProblemState shown = wellsProblem(static_cast<int32_t>(bench.range(0)));
  QImage window(800, 560, QImage::Format_RGB32);
  float y = 500.0f;
  for (auto _ : bench) {
    y = y > 300.0f ? y - 1.0f : 500.0f;
    ProblemState moved = shown;
    moved.problem.wells[1].y = y;
    LiveFrame frame = LiveRecalculation::buildFrame(std::move(moved), PictureColors{});
    const StateChange step = StateChange::between(shown, *frame.state);
    step.apply(shown, ChangeSide::after);
    QPainter painter(&window);
    painter.fillRect(window.rect(), Qt::white);
    QPainterSurface surface(painter, window.rect());
    frame.picture->replay(surface);
  }
  bench.counters["redraws/s"] =
      benchmark::Counter(static_cast<double>(bench.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LiveDragFrame)
    ->Arg(51)
    ->Arg(101)
    ->Arg(301)
    ->Arg(1001)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The model of the plan's elements at N x N nodes: 10 wells, a river of 500
// segments, 5 square inhomogeneities and areal recharge, with a reference head.
ProblemState elementsProblem(int32_t side) {
  ProblemState state;
  state.problem.nx = side;
  state.problem.nz = side;
  state.problem.hydraulicConductivity = 10.0f;  // confined everywhere: heads far above the top
  std::vector<Well> wells;
  for (int k = 0; k < 10; ++k) wells.push_back({100.0f + 80.0f * k, 300.0f + 40.0f * (k % 3), -50.0f});
  replaceWells(state, wells);
  PlanElements& e = state.problem.elements;
  LineElement river;
  river.kind = LineElementKind::river;
  for (int k = 0; k <= 500; ++k)
    river.vertices.push_back({-200.0f + 2.8f * k, 900.0f + 20.0f * std::sin(k * 0.05f), 30.0f - 0.004f * k});
  e.lines.push_back(std::move(river));
  for (int k = 0; k < 5; ++k) {
    AreaElement lens;
    lens.kind = AreaElementKind::inhomogeneity;
    const float x = 123.7f + 170.0f * k, y = 553.3f;  // off the grid's nodes
    lens.vertices = {{x, y, 0}, {x + 80, y, 0}, {x + 80, y + 80, 0}, {x, y + 80, 0}};
    lens.conductivity = 5.0f;
    e.areas.push_back(std::move(lens));
  }
  e.uniformRecharge = 0.0005f;
  e.rechargeCentreX = 500.0f;
  e.rechargeCentreY = 500.0f;
  e.reference = {true, 500.0f, -1500.0f, 32.0f};
  return state;
}

// A well of that model dragged: each frame solves the whole model again (the
// target: 10 redraws per second or more at 201 x 201 nodes on two cores).
void BM_LiveElementDragFrame(benchmark::State& bench) {
  ProblemState shown = elementsProblem(static_cast<int32_t>(bench.range(0)));
  if (const auto refusal = calculate(shown)) {
    bench.SkipWithError(refusal->c_str());
    return;
  }
  QImage window(800, 560, QImage::Format_RGB32);
  float y = 300.0f;
  for (auto _ : bench) {
    y = y > 200.0f ? y - 1.0f : 300.0f;
    ProblemState moved = shown;
    moved.problem.wells[0].y = y;
    LiveFrame frame = LiveRecalculation::buildFrame(std::move(moved), PictureColors{});
    if (!frame.state) {
      bench.SkipWithError(frame.refusal ? frame.refusal->c_str() : "refused");
      return;
    }
    const StateChange step = StateChange::between(shown, *frame.state);
    step.apply(shown, ChangeSide::after);
    QPainter painter(&window);
    painter.fillRect(window.rect(), Qt::white);
    QPainterSurface surface(painter, window.rect());
    frame.picture->replay(surface);
  }
  bench.counters["redraws/s"] =
      benchmark::Counter(static_cast<double>(bench.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LiveElementDragFrame)->Arg(101)->Arg(201)->Unit(benchmark::kMillisecond)->UseRealTime();

// The part of a frame that only colours the rivers: the model solved again.
void BM_ElementFlowsOfAFrame(benchmark::State& bench) {
  ProblemState shown = elementsProblem(101);
  if (const auto refusal = calculate(shown)) {
    bench.SkipWithError(refusal->c_str());
    return;
  }
  for (auto _ : bench) benchmark::DoNotOptimize(drawnElementFlows(shown));
}
BENCHMARK(BM_ElementFlowsOfAFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Seams that show nothing and start nothing.
class NoDialogs : public DialogProvider {
 public:
  int exec(QDialog& dialog) override { return dialog.exec(); }  // only progress dialogs come here
  QMessageBox::StandardButton message(QWidget*, QMessageBox::Icon, const QString& text,
                                      QMessageBox::StandardButtons) override {
    std::fprintf(stderr, "%s\n", qPrintable(text));
    return QMessageBox::No;
  }
  QString getOpenFileName(QWidget*, const OpenFileRequest&) override { return {}; }
  QString getSaveFileName(QWidget*, const SaveFileRequest&) override { return {}; }
};
class NoPrinters : public PrinterProvider {
 public:
  QStringList printerNames() override { return {}; }
  QString defaultPrinterName() override { return {}; }
  bool selectPrinter(QPrinter&, const QString&) override { return false; }
  bool runPrintDialog(QPrinter&, QWidget*) override { return false; }
  bool runPageSetupDialog(QPrinter&, QWidget*) override { return false; }
  int runPreview(QPrinter&, QWidget*, int pages, const std::function<void(QPrinter*)>&) override {
    return pages;
  }
};
class NoPrograms : public ProcessLauncher {
 public:
  bool startDetached(const QString&, const QStringList&, QString*) override { return false; }
  bool openWithDesktop(const QUrl&) override { return false; }
  QString findExecutable(const QString&) override { return {}; }
};
class NoKeyboard : public KeyboardStateSource {
 public:
  std::optional<LockState> read() override { return std::nullopt; }
};

void BM_LiveDragInTheWindow(benchmark::State& bench) {
  QTemporaryDir home;
  for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
    qputenv(variable, home.filePath(variable).toUtf8());
  NoDialogs dialogs;
  NoPrinters printers;
  NoPrograms programs;
  NoKeyboard keyboard;
  std::ostringstream out, err;
  AppServices services{dialogs, printers, programs, keyboard, out, err};
  CQuorlanApp app(services);
  if (app.InitInstance({}, QStringLiteral("/usr/bin/quorlan"))) std::abort();
  CMainFrame& frame = *app.mainFrame();
  frame.resize(900, 700);
  if (!QTest::qWaitForWindowExposed(&frame)) std::abort();
  app.state().problem.nx = static_cast<int32_t>(bench.range(0));
  app.state().problem.nz = static_cast<int32_t>(bench.range(0));
  frame.action(command::kCalculate)->trigger();
  frame.action(command::kEditWells)->trigger();
  CQuorlanView& view = frame.view();
  WellEditor& editor = view.wellEditor();

  auto send = [&view](QEvent::Type type, QPointF at, Qt::MouseButtons held) {
    QMouseEvent event(type, at, view.mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(&view, &event);
  };
  const auto mapping = PictureMapping::of(app.state(), view.width(), view.height());
  const PixelPoint well = mapping->toPixels({800.0, 500.0});
  QPointF pointer(well.x, well.y);
  send(QEvent::MouseButtonPress, pointer, Qt::LeftButton);
  double step = 2.0;
  for (auto _ : bench) {
    if (pointer.y() > well.y + 150 || pointer.y() < well.y - 150) step = -step;
    pointer.ry() += step;
    send(QEvent::MouseMove, pointer, Qt::LeftButton);
    while (editor.framesPending()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    view.repaint();
  }
  send(QEvent::MouseButtonRelease, pointer, Qt::NoButton);
  bench.counters["redraws/s"] =
      benchmark::Counter(static_cast<double>(bench.iterations()), benchmark::Counter::kIsRate);
  frame.hide();
}
BENCHMARK(BM_LiveDragInTheWindow)->Arg(101)->Arg(301)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quorlan

int main(int argc, char** argv) {
  return quorlan::runQtBenchmarks<QApplication>(argc, argv);
}
