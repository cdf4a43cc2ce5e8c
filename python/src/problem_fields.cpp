// One property of Problem per field the batch command's --set may change, under
// its snake_case name, checked by the same declarations (model/parameters.h):
// reals finite within single precision and within their rule, the layer values
// as three reals, the grid sizes from 2 up to the node cap, counted with the rows
// the problem's layout adds.
#include <pybind11/stl.h>

#include <algorithm>
#include <utility>

#include "bindings.h"
#include "cli/settable_fields.h"
#include "model/limits.h"
#include "model/named_fields.h"
#include "model/problem_kind.h"

namespace quorlan::python {

namespace {

using cli::SettableField;

// The state's number of that name in the table the forms and --set share; every
// settable name is in it.
float& real(ProblemState& state, const std::string& name) {
  return *realFieldNamed(state, name);
}
float real(const ProblemState& state, const std::string& name) {
  return *realFieldNamed(const_cast<ProblemState&>(state), name);
}
int32_t integer(const ProblemState& state, const std::string& name) {
  return *integerFieldNamed(const_cast<ProblemState&>(state), name);
}

void setGridSize(ProblemHolder& self, const SettableField& field, const std::string& pythonName,
                 const py::handle& value) {
  const long long requested = storedInteger(value, pythonName);
  if (auto broken = ruleBroken(field, static_cast<double>(requested))) {
    // The integer as given: one beyond 64 bits is reported as it is, not as the bound it was held at.
    const py::object given = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
    if (!given) throw py::error_already_set();
    throw py::value_error(pythonName + ": " + *broken + ", got " + std::string(py::str(given)));
  }
  ProblemState& s = self.state;
  const int32_t size = static_cast<int32_t>(requested);
  const int32_t nxNew = field.name == "nx" ? size : s.problem.nx;
  const int32_t nzNew = field.name == "nz" ? size : s.problem.nz;
  ProblemDefinition request = s.problem;
  request.nx = nxNew;
  request.nz = nzNew;
  const int64_t nodes = estimatedNodeCount(request);
  if (nodes > limits::kMaxNodes)
    throw py::value_error(pythonName + ": a grid of " + std::to_string(nxNew) + " x " +
                          std::to_string(nzNew) + " needs " + std::to_string(nodes) +
                          " nodes with the rows this problem adds; at most " +
                          std::to_string(limits::kMaxNodes) + " are allowed");
  if (nxNew != s.problem.nx || nzNew != s.problem.nz) resizeGrids(s, nxNew, nzNew);
  s.problem.nx = nxNew;
  s.problem.nz = nzNew;
  parametersChanged(self);
}

void bindField(py::class_<ProblemHolder>& problem, const SettableField& field) {
  const std::string camel(field.name);
  const std::string name = snakeCase(camel);
  const std::string doc(field.pythonDoc);
  switch (field.value) {
    case ParameterValue::real:
      problem.def_property(
          name.c_str(), [camel](const ProblemHolder& self) { return real(self.state, camel); },
          [field, camel, name](ProblemHolder& self, const py::object& value) {
            const float stored = storedReal(value, name);
            if (auto broken = ruleBroken(field, static_cast<double>(stored)))
              throw py::value_error(name + ": " + *broken + ", got " + std::string(py::repr(value)));
            real(self.state, camel) = stored;
            // A display scale changes only how the results are drawn.
            if (!cli::isDisplayChoice(camel)) parametersChanged(self);
          },
          doc.c_str());
      break;
    case ParameterValue::layers:
      problem.def_property(
          name.c_str(),
          [camel](const ProblemHolder& self) {
            return py::make_tuple(real(self.state, camel + "[0]"), real(self.state, camel + "[1]"),
                                  real(self.state, camel + "[2]"));
          },
          [field, camel, name](ProblemHolder& self, const py::object& value) {
            const std::vector<float> values = realTuple(value, 3, name, "three reals (layers 1, 2, 3)");
            if (auto broken = ruleBroken(field, values))
              throw py::value_error(name + ": " + *broken + ", got " + std::string(py::repr(value)));
            for (size_t k = 0; k < 3; ++k)
              real(self.state, camel + "[" + std::to_string(k) + "]") = values[k];
            parametersChanged(self);
          },
          doc.c_str());
      break;
    case ParameterValue::gridSize:
      problem.def_property(
          name.c_str(), [camel](const ProblemHolder& self) { return integer(self.state, camel); },
          [field, name](ProblemHolder& self, const py::object& value) {
            setGridSize(self, field, name, value);
          },
          doc.c_str());
      break;
  }
}

}  // namespace

void bindProblemFields(py::class_<ProblemHolder>& problem) {
  py::list names;
  for (const SettableField& field : cli::settableFields()) {
    ProblemState probe;
    const std::string name(field.name);
    const bool named = field.value == ParameterValue::gridSize ? integerFieldNamed(probe, name) != nullptr
                       : field.value == ParameterValue::layers
                           ? realFieldNamed(probe, name + "[0]") != nullptr
                           : realFieldNamed(probe, name) != nullptr;
    if (!named) throw std::logic_error("the settable field " + name + " has no entry in the named fields");
    bindField(problem, field);
    names.append(snakeCase(std::string(field.name)));
  }
  problem.attr("fields") = py::tuple(names);
  // The kinds of the registry, by the names problem_type takes.
  py::list kinds;
  for (const ProblemKindInfo& kind : problemKinds()) kinds.append(kind.name);
  problem.attr("problem_types") = py::tuple(kinds);
}

}  // namespace quorlan::python
