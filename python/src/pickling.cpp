// Pickling of Problem: the document's own bytes carry everything the document
// keeps (display and analysis settings, the file's other fields), and the exact
// bytes of the problem, results and levels put back the bits its text rounds.
#include <sstream>

#include "bindings.h"
#include "exact_bytes.h"
#include "model/document_file.h"

namespace quorlan::python {

namespace {

std::string exactParts(const ProblemState& state) {
  return exactBytes(state.problem) + exactBytes(state.result) + exactBytes(state.levels) +
         exactBytes(state.fileOnly);
}

ProblemHolder restored(const std::string& document, const std::string& exact, const py::list& given) {
  ProblemHolder holder;
  std::istringstream in(document);
  if (auto error = readDocument(in, holder.state)) throw py::value_error("pickle: " + *error);
  ByteReader reader(exact);
  exactly(reader, holder.state.problem);
  exactly(reader, holder.state.result);
  exactly(reader, holder.state.levels);
  exactly(reader, holder.state.fileOnly);
  if (!reader.atEnd()) throw py::value_error("pickle: the problem's bytes are longer than the problem");
  for (const py::handle index : given) holder.givenIndex.push_back(index.cast<int32_t>());
  holder.result = currentResult(holder.state);
  return holder;
}

}  // namespace

py::tuple problemState(const ProblemHolder& self) {
  std::ostringstream out;
  writeDocument(self.state, out);
  const std::string document = out.str(), exact = exactParts(self.state);
  py::list given;
  for (const int32_t index : self.givenIndex) given.append(index);
  // A part the two do not carry would come back changed: refuse rather than
  // hand a worker something else than was pickled.
  if (!(restored(document, exact, given).state == self.state))
    throw py::value_error("pickle: this problem cannot be kept bit for bit");
  return py::make_tuple(py::bytes(document), py::bytes(exact), given);
}

ProblemHolder problemFromState(const py::tuple& state) {
  if (state.size() != 3) throw py::value_error("pickle: expected the three parts of a pickled Problem");
  return restored(state[0].cast<std::string>(), state[1].cast<std::string>(), state[2].cast<py::list>());
}

}  // namespace quorlan::python
