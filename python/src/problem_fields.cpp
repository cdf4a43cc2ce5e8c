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
#include "forms/field_help.h"
#include "forms/parameter_forms.h"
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

// What the field takes in Python, and its range.
std::string valueRule(const SettableField& field) {
  const bool above = field.rule == ValueRule::aboveZero;
  switch (field.value) {
    case ParameterValue::real:
      if (field.rule == ValueRule::porosity) return "A float above 0 and at most 1.";
      return above ? "A float above 0." : "A float, finite within single precision.";
    case ParameterValue::layers:
      return above ? "Three floats (layer 1, the top, then 2 and 3), each above 0."
                   : "Three floats (layer 1, the top, then 2 and 3), each finite within single precision.";
    case ParameterValue::gridSize:
      return "An int from 2 to " + std::to_string(limits::kMaxNodes / 2) + ", with at most " +
             std::to_string(limits::kMaxNodes) + " nodes in all, counting the rows the kind adds.";
  }
  return {};
}

// The field's help text in one kind's form: the forms' own texts, for a triple
// its three layers'; "" when the kind's form has no such field.
std::string kindHelp(int32_t kind, const SettableField& field) {
  const std::optional<ParameterForm> form = formForProblemType(kind);
  if (!form) return {};
  const std::string title = formTitle(*form), name(field.name);
  if (field.value != ParameterValue::layers) return fieldHelp(title, name);
  std::string help;
  for (int layer = 0; layer < 3; ++layer) {
    const std::string text = fieldHelp(title, name + "[" + std::to_string(layer) + "]");
    if (text.empty()) return {};
    help += (layer == 0 ? "" : "\n") + text;
  }
  return help;
}

// The docstring of a field: its meaning and unit as the forms explain them (the
// label, a colon, the meaning, the unit in parentheses), for each kind that uses
// it, then what Python takes and the kinds that ignore it.
std::string fieldDoc(const SettableField& field) {
  const std::string name(field.name);
  if (field.part == ParameterPart::display)
    return fieldHelp("Scale", name) + "\n\n" + valueRule(field) +
           " Changes only how the results are drawn; they stay current.";
  std::vector<std::pair<std::string, std::string>> uses;  // kind, text
  std::string unused;
  for (const ProblemKindInfo& info : problemKinds()) {
    const std::string help = kindHelp(static_cast<int32_t>(info.kind), field);
    if (help.empty())
      unused += (unused.empty() ? "'" : ", '") + std::string(info.name) + "'";
    else
      uses.emplace_back(info.name, help);
  }
  std::string doc;
  const bool same =
      std::all_of(uses.begin(), uses.end(), [&](const auto& u) { return u.second == uses[0].second; });
  if (same && !uses.empty()) {
    doc = uses[0].second + "\n\nUsed by ";
    for (size_t k = 0; k < uses.size(); ++k) doc += (k == 0 ? "'" : ", '") + uses[k].first + "'";
    doc += ".";
  } else {
    for (const auto& [kind, help] : uses) doc += "In '" + kind + "': " + help + "\n";
  }
  doc += "\n" + valueRule(field);
  if (!unused.empty()) doc += "\nNot used by " + unused + ": a value set there changes nothing.";
  return doc;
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
          fieldDoc(field).c_str());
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
          fieldDoc(field).c_str());
      break;
    case ParameterValue::gridSize:
      problem.def_property(
          name.c_str(), [camel](const ProblemHolder& self) { return integer(self.state, camel); },
          [field, name](ProblemHolder& self, const py::object& value) {
            setGridSize(self, field, name, value);
          },
          fieldDoc(field).c_str());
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
