/*
 * Asks Python's threading module and compares the two thread objects by identity; needs the GIL.
 */
#include "interruptible.h"

namespace quorlan::python {

bool onMainThread() {
  const py::module_ threading = py::module_::import("threading");
  return threading.attr("current_thread")().is(threading.attr("main_thread")());
}

}  // namespace quorlan::python
