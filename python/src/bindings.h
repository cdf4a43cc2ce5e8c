// The pieces of the quorlan Python module, one file per bound area:
//   problem_binding.cpp  Problem: construction, problem type, wells, segments, calculate
//   problem_fields.cpp   Problem's parameter properties, one per settable field
//   result_binding.cpp   Result: read-only numpy views of a calculation's results
//   file_binding.cpp     save, load, report and picture
//   analysis_binding.cpp pathlines, capture zones, budget, flux lines, stagnation
//                        points, and the analysis as GeoJSON
//   point_values.cpp     head, psi, potential, discharge, velocity at points
//   general_section_binding.cpp  Problem's layers and water table of the general section
//   elements_binding.cpp the plan's elements: add_*, elements, solve, element files
//   pickling.cpp         Problem's pickle (exact_bytes.h: every object's exact bytes)
//   ensemble_binding.cpp batches of an ensemble's realisations, and their statistics
//   interruptible.cpp    long calls that Ctrl-C stops
//   gui_application.cpp  the QGuiApplication pictures are drawn with
//
// Every binding is a thin front over the core libraries: parameters are checked
// by the same rules as the batch command's --set, calculations run through
// calculate(), and files are written by the same writers as the batch command's.
#pragma once

#include <pybind11/pybind11.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/problem_state.h"

namespace quorlan {
class PlanModel;
}

namespace quorlan::python {

namespace py = pybind11;

// A calculation or a document reader refused; raised in Python as quorlan.Refused,
// a subclass of ValueError, with the program's message.
class Refused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The results of one calculation or one read document, frozen: every Result and
// every array view shares it, so it lives as long as any of them.
struct ResultData {
  int32_t problemType = 3;
  ProblemDefinition problem;  // as the calculation left it
  FlowResult result;
  ContourLevels levels;
};

// What a Python Problem holds: its own problem state, and the frozen copy of its
// results while they are current (null before a calculation and after a change of
// a parameter, as the drawing of old results is switched off then).
struct ProblemHolder {
  ProblemState state;
  std::shared_ptr<const ResultData> result;
  // For each stored well, its index in the list the user last gave: the
  // calculation sorts the stored wells by y, the results name wells as given.
  std::vector<int32_t> givenIndex;
  // The plan's elements solved (solve(), write_elements, values at points), until a
  // parameter changes.
  std::shared_ptr<const PlanModel> solved;
};

// The index as given of the stored well `stored`, or -1 for none.
int32_t givenWellIndex(const ProblemHolder& holder, int32_t stored);

// The results of `state` when they may be drawn and its lists hold the whole grid,
// otherwise null.
std::shared_ptr<const ResultData> currentResult(const ProblemState& state);

// A parameter changed: the old results are no longer drawn or offered.
void parametersChanged(ProblemHolder& holder);

// "slopeOrAmplitude" -> "slope_or_amplitude", "wellDomainXMin" -> "well_domain_x_min".
std::string snakeCase(const std::string& camelCase);

// The program's message with the field names it contains in their Python
// spelling ("aquiferThickness" -> "aquifer_thickness").
std::string pythonNames(const std::string& message);

// A Python number as a stored real: finite and within single precision. `what`
// names the field in the messages of the TypeError and ValueError it raises.
float storedReal(const py::handle& value, const std::string& what);
// A sequence of exactly `count` such reals; `shape` describes it ("(x, y, rate)").
std::vector<float> realTuple(const py::handle& item, size_t count, const std::string& what,
                             const std::string& shape);
// A Python integer (anything with __index__, but not a bool).
long long storedInteger(const py::handle& value, const std::string& what);

// A stored real as a repr shows it: the fewest digits that read back as the same
// float ("0.1", not 0.10000000149011612).
std::string shortReal(float value);

// A path as Python gives it (str or os.PathLike), refused when bytes or empty.
std::string pathText(const py::object& path);

// The name a problem type is spelled with ("single", ..., "wells").
std::string problemTypeName(int32_t problemType);

py::class_<ProblemHolder> bindProblem(py::module_& m);
void bindProblemFields(py::class_<ProblemHolder>& problem);
void bindResult(py::module_& m);
void bindFiles(py::module_& m, py::class_<ProblemHolder>& problem);
void bindAnalysis(py::module_& m, py::class_<ProblemHolder>& problem);
void bindPointValues(py::class_<ProblemHolder>& problem);
void bindGeneralSection(py::class_<ProblemHolder>& problem);
void bindEnsemble(py::module_& m);
void bindElements(py::class_<ProblemHolder>& problem);

// The plan's elements solved, kept in the holder until a parameter changes; raises
// Refused with the program's message when they cannot be (elements_binding.cpp).
std::shared_ptr<const PlanModel> solvedModel(ProblemHolder& self);

// (x, y, u, v): the seepage velocity of `problem` on `columns` by `rows` evenly
// spaced points over the extent of `extent`, u and v of shape (rows, columns).
py::tuple velocityGrid(const ProblemDefinition& problem, const FlowResult& extent, long long columns,
                       long long rows);

// A Problem as the tuple its pickle holds, and back.
py::tuple problemState(const ProblemHolder& self);
ProblemHolder problemFromState(const py::tuple& state);

// The items of any iterable, each held by a reference of its own; TypeError
// naming `what` and the expected `shape` of an item for anything else.
std::vector<py::object> items(const py::handle& list, const std::string& what, const std::string& shape);

// A py::object of the Result class for `data`.
py::object makeResult(std::shared_ptr<const ResultData> data);

// The age (days) at every node of a section's result, shape (rows, columns), from a
// backward pathline off each node (analysis_binding.cpp).
py::array agesAtNodes(const ResultData& data, const std::optional<py::object>& timeLimit,
                      const std::optional<py::object>& threads);

// Makes sure a QGuiApplication exists for drawing: the running one, or one created
// on the offscreen platform that lives until the interpreter ends. Throws
// std::runtime_error when another kind of Qt application already runs.
void ensureGuiApplication();

}  // namespace quorlan::python
