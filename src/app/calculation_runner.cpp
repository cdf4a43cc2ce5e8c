/*
 * Runs long work either directly or on a worker thread behind a progress dialog, depending on its
 * estimated size. In the background case the two threads share only atomics while the work runs:
 * the worker stores its progress, a timer on the GUI thread shows it, and the dialog's Cancel sets
 * a flag the work has to look at. The worker is joined before its outcome is read. run() puts a
 * calculation and an optional finishing step through this path.
 */
#include "app/calculation_runner.h"

#include <QDialog>
#include <QMetaObject>
#include <QProgressDialog>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <thread>

#include "forms_qt/dialog_provider.h"
#include "model/limits.h"
#include "solvers/calculate.h"

namespace quorlan {

namespace {

constexpr int kBusy = -1;  // the progress value of work whose fraction is unknown

}  // namespace

int64_t CalculationRunner::estimatedWork(const ProblemState& state) {
  return quorlan::estimatedWork(state.problem);
}

bool CalculationRunner::runWork(QWidget* parent, const QString& label, const QString& busyLabel,
                                int64_t estimated, const std::function<void(const WorkControl&)>& work) {
  // Small work runs on the calling thread, with empty progress functions and a flag that is never
  // set. Exceptions go straight to the caller.
  if (estimated <= threshold_) {
    const std::atomic<bool> never{false};
    work(WorkControl{never, false, {}, {}});
    return true;
  }

  std::atomic<bool> cancel{false};
  std::atomic<int> permille{0};
  std::exception_ptr failure;

  QProgressDialog progress(label, QStringLiteral("Cancel"), 0, 1000, parent);
  progress.setWindowTitle(QStringLiteral("QUORLAN"));
  progress.setWindowModality(Qt::WindowModal);
  // Without these two, reaching 1000 would close or reset the dialog while the worker is still
  // running.
  progress.setAutoClose(false);
  progress.setAutoReset(false);
  progress.setMinimumDuration(0);
  progress.setValue(0);

  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &progress, [&] {
    const int value = permille.load();
    if (value != kBusy) {
      // Tested on the maximum so that the switch happens once; a range of 0 to 0 shows a bar
      // without a fraction.
      progress.setValue(value);
    } else if (progress.maximum() != 0) {
      progress.setRange(0, 0);
      progress.setLabelText(busyLabel);
    }
  });
  poll.start(50);

  std::thread worker([&] {
    try {
      const WorkControl control{
          cancel, true,
          [&](double fraction) { permille.store(static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 1000.0)); },
          [&] { permille.store(kBusy); }};
      work(control);
    } catch (...) {
      // An exception leaving a thread would end the program, so it is carried over and rethrown
      // after the join.
      failure = std::current_exception();
    }
    // Queued, because the dialog belongs to the GUI thread and must not be touched from here.
    QMetaObject::invokeMethod(
        &progress, [&progress] { progress.done(QDialog::Accepted); }, Qt::QueuedConnection);
  });

  const int answer = dialogs_.exec(progress);
  // Cancelling only asks: the join below waits until the work notices the flag. It cannot be left
  // out, as the worker uses this function's local variables.
  if (answer != QDialog::Accepted) cancel.store(true);
  worker.join();
  poll.stop();

  // After a cancel, a failure is dropped along with the result.
  if (answer != QDialog::Accepted) return false;
  if (failure) std::rethrow_exception(failure);
  return true;
}

CalculationRun CalculationRunner::run(ProblemState& working, QWidget* parent, const Finish& finish,
                                      int64_t finishWork) {
  CalculationRun outcome;
  const int64_t work = estimatedWork(working);
  // The sum is capped without overflowing: a work 5 below the maximum plus a finishWork of 10
  // gives the maximum. finishWork must not be negative.
  const int64_t estimated = work > std::numeric_limits<int64_t>::max() - finishWork
                                ? std::numeric_limits<int64_t>::max()
                                : work + finishWork;
  const bool completed =
      runWork(parent, QStringLiteral("Calculating..."), QStringLiteral("Tracing the pathlines..."), estimated,
              [&](const WorkControl& control) {
                outcome.inBackground = control.inBackground;
                if (control.inBackground) {
                  CalculationOptions options;
                  options.cancel = &control.cancel;
                  options.progress = control.progress;
                  outcome.refusal = calculate(working, options, &outcome.wellOrder);
                } else {
                  outcome.refusal = calculate(working, {}, &outcome.wellOrder);
                }
                // The finishing step needs a complete result, so a refusal or a cancel skips it.
                // It runs on the worker thread when in the background, so it must not touch
                // widgets.
                if (outcome.refusal || control.cancel.load() || !finish) return;
                if (finishWork > 0 && control.busy) control.busy();
                finish(working, control.cancel);
              });
  if (!completed) {
    outcome.cancelled = true;
    // A refusal from an interrupted calculation says nothing about the problem, so only the cancel
    // is reported.
    outcome.refusal.reset();
  }
  return outcome;
}

}  // namespace quorlan
