// The flag changes the form commands make, whatever the outcome of their dialog.
#pragma once

#include "model/problem_state.h"

namespace quorlan {

// Options and Input: the results of the last calculation no longer belong to the
// parameters, so their contours are not drawn until the next calculation.
inline void clearResultFlags(ProblemState& state) {
  state.display.headReady.set(false);
  state.display.psiReady.set(false);
}

// After Options or Input: a confirmed form may have changed the parameters, so the
// results are cleared. A cancelled one clears them only when a table or count form
// opened from it changed the problem; otherwise the picture still belongs to the
// parameters and stays.
inline void afterParameterForm(ProblemState& state, bool confirmed, bool problemChangedWhileOpen) {
  if (confirmed || problemChangedWhileOpen) clearResultFlags(state);
}

// Contours: frame and axes on, and the results of the last calculation drawable again.
inline void setContoursFlags(ProblemState& state) {
  state.display.headReady.set(true);
  state.display.psiReady.set(true);
  state.display.showLabels.set(true);
  state.display.resultsShown.set(true);
}

}  // namespace quorlan
