// Whether the results a document was opened with belong to its parameters, so
// that its analysis is traced again at once instead of at the next calculation.
#pragma once

#include "model/problem_state.h"
#include "model/result_fingerprint.h"

namespace quorlan {

inline bool openedResultsBelongToParameters(const ProblemState& state) {
  return resultsMatchFingerprint(state);
}

}  // namespace quorlan
