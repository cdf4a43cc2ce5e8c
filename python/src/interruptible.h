// Long core calls that Ctrl-C stops. Python runs signal handlers only on its main
// thread and only between bytecodes, so a call that held that thread until the
// core returned would leave KeyboardInterrupt waiting for the end of the work.
// Here the work runs on a worker thread without the GIL while the calling thread
// wakes every few milliseconds to let Python run its handlers; when one raises,
// the core's cancel flag is set, the work is awaited (it stops at its next check)
// and the handler's exception is raised.
#pragma once

#include <pybind11/pybind11.h>

#include <atomic>
#include <chrono>
#include <future>
#include <utility>

namespace quorlan::python {

namespace py = pybind11;

// True on the interpreter's main thread, the one Python runs signal handlers on.
bool onMainThread();

// Runs `work()` with the GIL released and returns what it returns; a signal
// handler's exception (KeyboardInterrupt) sets `cancel` and is raised once the
// work has stopped. Needs the GIL. Away from the main thread it simply runs the
// work without the GIL, as no handler could run there.
template <typename Work>
auto interruptibly(std::atomic<bool>& cancel, Work&& work) -> decltype(work()) {
  if (!onMainThread()) {
    py::gil_scoped_release release;
    return work();
  }
  constexpr auto kSignalCheck = std::chrono::milliseconds(20);
  std::future<decltype(work())> done;
  {
    py::gil_scoped_release release;
    done = std::async(std::launch::async, std::forward<Work>(work));
    while (done.wait_for(kSignalCheck) != std::future_status::ready) {
      py::gil_scoped_acquire gil;
      if (PyErr_CheckSignals() != 0) {
        cancel.store(true);
        py::error_already_set raised;
        {
          py::gil_scoped_release stopping;
          done.wait();
        }
        throw raised;
      }
    }
  }
  return done.get();
}

}  // namespace quorlan::python
