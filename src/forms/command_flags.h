// The flag changes the form commands make whatever the outcome of their dialog.
#pragma once

#include "model/problem_state.h"

namespace quorlan {

// Options and Input: the results of the last calculation no longer belong to the
// parameters, so their contours are not drawn until the next calculation.
inline void clearResultFlags(ProblemState& state) {
  state.plotReady[0] = 0;
  state.plotReady[2] = 0;
}

// Contours: frame and axes on, and the results of the last calculation drawable again.
inline void setContoursFlags(ProblemState& state) {
  state.plotReady[0] = 1;
  state.plotReady[2] = 1;
  state.plotShow[0] = 1;
  state.plotShow[3] = 1;
}

}  // namespace quorlan
