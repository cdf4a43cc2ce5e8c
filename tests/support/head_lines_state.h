// A small section whose head rises along x, with five levels to draw: enough to
// put frame, labels and blue contour lines into a picture.
#pragma once

#include "model/problem_state.h"

namespace quorlan::fixtures {

inline ProblemState headLinesState() {
  ProblemState state;
  state.problem.problemType = 0;
  state.result.plotXMin = 0.0f;
  state.result.plotXMax = 100.0f;
  state.result.plotZMin = 0.0f;
  state.result.plotZMax = 50.0f;
  resizeGrids(state, 11, 6);
  for (int i = 0; i < 11; ++i) state.result.xCoords[i] = 10.0f * i;
  for (int j = 0; j < 6; ++j) state.result.zCoords[j] = 10.0f * j;
  for (int i = 0; i < 11; ++i)
    for (int j = 0; j < 6; ++j) state.result.headGrid[j + i * 6] = 10.0f * i + 0.5f * j;
  state.levels.headLevelCount = 5;
  state.levels.headLevels = {15.0f, 35.0f, 55.0f, 75.0f, 95.0f};
  state.display.headReady.set(true);
  return state;
}

}  // namespace quorlan::fixtures
