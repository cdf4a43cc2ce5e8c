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

int64_t CalculationRunner::estimatedWork(const ProblemState& state) {
  return quorlan::estimatedWork(state.problem);
}

CalculationRun CalculationRunner::run(ProblemState& working, QWidget* parent,
                                      const std::function<void(const ProblemState&)>& finish) {
  CalculationRun outcome;
  if (estimatedWork(working) <= threshold_) {
    outcome.refusal = calculate(working);
    if (!outcome.refusal && finish) finish(working);
    return outcome;
  }

  outcome.inBackground = true;
  std::atomic<bool> cancel{false};
  std::atomic<int> permille{0};
  std::optional<std::string> refusal;
  std::exception_ptr failure;

  QProgressDialog progress(QStringLiteral("Calculating..."), QStringLiteral("Cancel"), 0, 1000, parent);
  progress.setWindowTitle(QStringLiteral("QUORLAN"));
  progress.setWindowModality(Qt::WindowModal);
  progress.setAutoClose(false);
  progress.setAutoReset(false);
  progress.setMinimumDuration(0);
  progress.setValue(0);

  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &progress, [&] { progress.setValue(permille.load()); });
  poll.start(50);

  std::thread worker([&] {
    try {
      CalculationOptions options;
      options.cancel = &cancel;
      options.progress = [&](double fraction) {
        permille.store(static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 1000.0));
      };
      refusal = calculate(working, options);
      if (!refusal && !cancel.load() && finish) finish(working);
    } catch (...) {
      failure = std::current_exception();
    }
    QMetaObject::invokeMethod(
        &progress, [&progress] { progress.done(QDialog::Accepted); }, Qt::QueuedConnection);
  });

  const int answer = dialogs_.exec(progress);
  if (answer != QDialog::Accepted) cancel.store(true);
  worker.join();
  poll.stop();

  if (failure) std::rethrow_exception(failure);
  if (answer != QDialog::Accepted) {
    outcome.cancelled = true;
    return outcome;
  }
  outcome.refusal = refusal;
  return outcome;
}

}  // namespace quorlan
