// How a calculation runs: on how many threads, whom it tells how far it got, and
// what can stop it. None of these changes a single bit of the results.
#pragma once

#include <atomic>
#include <functional>

namespace quorlan {

struct CalculationOptions {
  int threads = 0;  // 0: all cores; results bit-identical for any count
  // Optional, fraction 0..1; may be called from worker threads, one call at a time.
  // It must not throw.
  std::function<void(double)> progress;
  const std::atomic<bool>* cancel = nullptr;  // optional; when it becomes true, calculate returns
                                              // "Calculation cancelled." and changes nothing
};

}  // namespace quorlan
