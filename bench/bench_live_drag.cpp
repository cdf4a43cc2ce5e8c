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
#include "forms/well_editing.h"
#include "forms_qt/dialog_provider.h"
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
