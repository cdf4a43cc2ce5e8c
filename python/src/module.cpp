// The compiled part of the quorlan package; quorlan/__init__.py re-exports it.
#include <pybind11/pybind11.h>

#include "bindings.h"

PYBIND11_MODULE(_quorlan, m) {
  namespace py = pybind11;
  using namespace quorlan::python;
  m.doc() = "Flow nets of steady groundwater flow: the QUORLAN core from Python.";
  // Derived from ValueError, so a script that catches ValueError also catches Refused.
  py::register_exception<Refused>(m, "Refused", PyExc_ValueError);
  bindResult(m);
  // The class must exist before the calls below that take `problem`, as they add their members to
  // this same Python type.
  py::class_<ProblemHolder> problem = bindProblem(m);
  bindProblemFields(problem);
  bindFiles(m, problem);
  bindAnalysis(m, problem);
  bindPointValues(problem);
  bindGeneralSection(problem);
  bindEnsemble(m);
  bindElements(problem);
}
