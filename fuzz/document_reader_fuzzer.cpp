// libFuzzer target: the document reader on arbitrary bytes.
//
// Whatever the bytes, reading must either refuse with "Unexpected file format."
// and leave the state exactly as it was, or succeed with a state that keeps its
// invariants and saves as a document that reads back with the same counts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <streambuf>
#include <string>

#include "model/document_file.h"

namespace {

void require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "document reader fuzzer: %s\n", what);
    std::abort();
  }
}

// A stream that cannot seek, as a pipe: the reader must give the same outcome.
class PipeBuffer : public std::streambuf {
 public:
  PipeBuffer(const uint8_t* data, size_t size) {
    char* begin = const_cast<char*>(reinterpret_cast<const char*>(data));
    setg(begin, begin, begin + size);
  }
};

const quorlan::ProblemState& startState() {
  static const quorlan::ProblemState state;
  return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  quorlan::ProblemState state = startState();
  const auto refused = quorlan::readDocument(in, state);

  PipeBuffer pipe(data, size);
  std::istream piped(&pipe);
  quorlan::ProblemState pipedState = startState();
  require(quorlan::readDocument(piped, pipedState) == refused, "a pipe gives another outcome");
  require(pipedState == state, "a pipe gives another state");
  if (refused) {
    require(*refused == quorlan::kUnexpectedFileFormat, "unexpected refusal message");
    require(state == startState(), "a refused document changed the state");
    return 0;
  }
  require(quorlan::checkInvariants(state).empty(), "a read document breaks the invariants");
  require(!quorlan::documentProblem(state), "a read document cannot be saved again");

  std::stringstream saved;
  quorlan::writeDocument(state, saved);
  quorlan::ProblemState reread;
  require(!quorlan::readDocument(saved, reread), "a saved document does not read back");
  require(reread.result.resultNx == state.result.resultNx &&
              reread.result.resultNz == state.result.resultNz &&
              reread.problem.wellCount() == state.problem.wellCount() &&
              reread.result.psiBandCount == state.result.psiBandCount &&
              reread.problem.slopeCount() == state.problem.slopeCount() &&
              reread.levels.levelCount == state.levels.levelCount &&
              reread.fileOnly.wellRow == state.fileOnly.wellRow &&
              reread.result.psiBandEnd == state.result.psiBandEnd &&
              quorlan::storedPlotReady(reread) == quorlan::storedPlotReady(state) &&
              reread.fileOnly.reportFileName == state.fileOnly.reportFileName,
          "a saved document reads back different counts");
  // The extension block's settings come back exactly.
  require(reread.display.annotations == state.display.annotations &&
              reread.display.equalDischarge == state.display.equalDischarge,
          "a saved document reads back other extension settings");
  return 0;
}
