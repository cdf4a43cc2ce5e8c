// Turns a hang into a failure that names the case: a watcher thread aborts the
// run, after printing what each worker was doing, when one case has run longer
// than any case may (far beyond the slowest set seen; this is no timing test).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quorlan::hardening {

class HangWatch {
 public:
  static constexpr std::chrono::seconds kLimit{240};

  explicit HangWatch(int workers) : slots_(static_cast<size_t>(workers)) {
    watcher_ = std::thread([this] { watch(); });
  }
  ~HangWatch() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    watcher_.join();
  }

  void begin(int worker, std::string what) {
    std::lock_guard lock(mutex_);
    slots_[worker] = {std::move(what), std::chrono::steady_clock::now(), true};
  }
  void end(int worker) {
    std::lock_guard lock(mutex_);
    slots_[worker].busy = false;
  }

 private:
  struct Slot {
    std::string what;
    std::chrono::steady_clock::time_point since;
    bool busy = false;
  };

  void watch() {
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, std::chrono::seconds(1), [this] { return stop_; })) {
      const auto now = std::chrono::steady_clock::now();
      for (const Slot& slot : slots_) {
        if (slot.busy && now - slot.since > kLimit) {
          std::fprintf(stderr, "HANG: %s has run for more than %lld s\n", slot.what.c_str(),
                       static_cast<long long>(kLimit.count()));
          std::fflush(stderr);
          std::abort();
        }
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Slot> slots_;
  bool stop_ = false;
  std::thread watcher_;
};

}  // namespace quorlan::hardening
