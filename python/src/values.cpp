/*
 * Converts single values and names between Python and C++ for the bindings. Numbers coming in pass
 * through storedReal or storedInteger, which raise a Python error that begins with the caller's
 * name for the value; realTuple applies storedReal to a sequence of fixed length. Going out,
 * shortReal writes a float for messages, and pythonNames uses snakeCase to put field names in
 * Python's form. Nothing is kept between calls, but the functions that touch Python objects need
 * the GIL.
 */
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "bindings.h"
#include "cli/settable_fields.h"

namespace quorlan::python {

namespace {

std::string typeName(const py::handle& value) {
  return py::str(py::type::of(value).attr("__name__"));
}

}  // namespace

float storedReal(const py::handle& value, const std::string& what) {
  // A bool passes PyNumber_Check, so True would otherwise be stored as 1.0.
  if (!PyNumber_Check(value.ptr()) || PyBool_Check(value.ptr()) || PyComplex_Check(value.ptr()))
    throw py::type_error(what + ": expected a real number, got " + typeName(value));
  const double real = py::float_(py::reinterpret_borrow<py::object>(value));
  // Tested as a double, because casting a value beyond float's range is undefined.
  if (!std::isfinite(real) || std::fabs(real) > static_cast<double>(std::numeric_limits<float>::max()))
    throw py::value_error(what + ": must be a finite number within single precision, got " +
                          std::string(py::repr(value)));
  return static_cast<float>(real);
}

std::vector<float> realTuple(const py::handle& item, size_t count, const std::string& what,
                             const std::string& shape) {
  if (!py::isinstance<py::sequence>(item) || py::isinstance<py::str>(item))
    throw py::type_error(what + ": expected " + shape + ", got " + typeName(item));
  const auto sequence = py::reinterpret_borrow<py::sequence>(item);
  if (sequence.size() != count)
    throw py::value_error(what + ": expected " + shape + ", got " + std::to_string(sequence.size()) +
                          (sequence.size() == 1 ? " value" : " values"));
  std::vector<float> values;
  for (size_t k = 0; k < count; ++k) values.push_back(storedReal(sequence[k], what));
  return values;
}

long long storedInteger(const py::handle& value, const std::string& what) {
  if (PyBool_Check(value.ptr()) || !PyIndex_Check(value.ptr()))
    throw py::type_error(what + ": expected an integer, got " + typeName(value));
  PyObject* index = PyNumber_Index(value.ptr());
  if (index == nullptr) throw py::error_already_set();
  const auto integer = py::reinterpret_steal<py::int_>(index);
  int overflow = 0;
  const long long result = PyLong_AsLongLongAndOverflow(integer.ptr(), &overflow);
  // Held at the nearest bound instead of raising, so 10**30 becomes the largest long long and the
  // caller's own range check can refuse it.
  if (overflow != 0)
    return overflow > 0 ? std::numeric_limits<long long>::max() : std::numeric_limits<long long>::min();
  return result;
}

std::string snakeCase(const std::string& camelCase) {
  std::string snake;
  for (const char c : camelCase) {
    if (c >= 'A' && c <= 'Z') {
      snake += '_';
      snake += static_cast<char>(c - 'A' + 'a');
    } else {
      snake += c;
    }
  }
  return snake;
}

std::string shortReal(float value) {
  if (!std::isfinite(value)) return py::repr(py::float_(value));
  char text[32];
  // Takes the fewest digits that read back as the same float: 0.1f gives 0.1, not
  // 0.10000000149011612. Nine digits are enough for any float.
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) break;
  }
  return py::repr(py::float_(std::strtod(text, nullptr)));  // "10.0", not "1e+01"
}

std::string pythonNames(const std::string& message) {
  const auto isNameChar = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  };
  std::string result;
  size_t k = 0;
  while (k < message.size()) {
    if (!isNameChar(message[k])) {
      result += message[k++];
      continue;
    }
    size_t end = k;
    while (end < message.size() && isNameChar(message[end])) ++end;
    const std::string word = message.substr(k, end - k);
    // Only whole words that name a field change, so problemType becomes problem_type while other
    // mixed-case words stay as they are.
    const bool field = word == "problemType" || cli::findSettableField(word) != nullptr;
    result += field ? snakeCase(word) : word;
    k = end;
  }
  return result;
}

}  // namespace quorlan::python
