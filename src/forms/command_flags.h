// The flag changes the form commands make whatever the outcome of their dialog.
#pragma once

#include "model/problem_state.h"

namespace quorlan {

// Options and Input: the results of the last calculation no longer belong to the
// parameters, so their contours are not drawn until the next calculation.
inline void clearResultFlags(ProblemState& state) {
  state.display.headReady.set(false);
  state.display.psiReady.set(false);
}

// Contours: frame and axes on, and the results of the last calculation drawable again.
inline void setContoursFlags(ProblemState& state) {
  state.display.headReady.set(true);
  state.display.psiReady.set(true);
  state.display.showLabels.set(true);
  state.display.resultsShown.set(true);
}

}  // namespace quorlan
