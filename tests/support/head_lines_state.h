// A small section whose head rises along x, with five levels to draw: enough to
// put frame, labels and blue contour lines into a picture.
#pragma once

#include "model/problem_state.h"

namespace quorlan::fixtures {

inline ProblemState headLinesState() {
  ProblemState state;
  state.problemType = 0;
  state.plotXMin = 0.0f;
  state.plotXMax = 100.0f;
  state.plotZMin = 0.0f;
  state.plotZMax = 50.0f;
  resizeGrids(state, 11, 6);
  for (int i = 0; i < 11; ++i) state.xCoords[i] = 10.0f * i;
  for (int j = 0; j < 6; ++j) state.zCoords[j] = 10.0f * j;
  for (int i = 0; i < 11; ++i)
    for (int j = 0; j < 6; ++j) state.headGrid[j + i * 6] = 10.0f * i + 0.5f * j;
  state.headLevelCount = 5;
  state.headLevels = {15.0f, 35.0f, 55.0f, 75.0f, 95.0f};
  state.plotReady[0] = 1;
  return state;
}

}  // namespace quorlan::fixtures
