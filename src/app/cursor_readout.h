// What the status bar shows under the pointer while results are drawn: the world
// position inside the plot frame and the head and stream function there,
// interpolated bilinearly from the result grids.
#pragma once

#include <optional>
#include <string>

#include "model/problem_state.h"

namespace quorlan {

struct CursorReadout {
  double x = 0.0;
  double y = 0.0;              // the vertical coordinate (plan: y)
  std::optional<double> head;  // when the head results may be drawn
  std::optional<double> psi;   // when the stream-function results may be drawn
};

// The readout at device point (px, py) of a target `width` by `height` pixels, or
// nullopt outside the plot frame or when no results are drawn.
std::optional<CursorReadout> readoutAt(const ProblemState& state, int width, int height, double px,
                                       double py);

// The field of `grid` at (x, z), bilinear between the surrounding nodes; nullopt
// outside the grid or when the grid is too small.
std::optional<double> interpolateGrid(const ProblemState& state, const std::vector<float>& grid, double x,
                                      double z);

// "X: 500  Y: 250  Head: 12.5  Stream function: -3.2".
std::string readoutText(const CursorReadout& readout);

}  // namespace quorlan
