// What the status bar shows under the pointer while results are drawn: the world
// position inside the plot frame, found through the inverse of the picture's
// mapping (zoomed or not), and the head and stream function there, evaluated at
// that point from the problem's solution.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "model/problem_state.h"
#include "plot/flow_net_drawing.h"
#include "solvers/flow_solution.h"

namespace quorlan {

struct CursorReadout {
  double x = 0.0;
  double y = 0.0;              // the vertical coordinate (plan: y)
  std::optional<double> head;  // when the head results may be drawn
  std::optional<double> psi;   // when the stream-function results may be drawn
};

// The solution the readout evaluates, prepared once for each state.
class ReadoutProbe {
 public:
  // The problem's solution, or nullptr for a problem type without one.
  const FlowSolution* solution(const ProblemState& state);
  // The state changed: the next readout prepares the solution anew.
  void reset() {
    solution_.reset();
    prepared_ = false;
  }

 private:
  std::unique_ptr<FlowSolution> solution_;
  bool prepared_ = false;
};

// The readout at device point (px, py) of a target `width` by `height` pixels
// showing the picture mapped by `transform`, or nullopt outside the plot frame or
// when no results are drawn. Without a solution only the position is given.
std::optional<CursorReadout> readoutAt(const ProblemState& state, const PlotTransform& transform,
                                       const FlowSolution* solution, int width, int height, double px,
                                       double py);
// The same on the picture of the whole domain.
std::optional<CursorReadout> readoutAt(const ProblemState& state, int width, int height, double px,
                                       double py);

// "X: 500  Y: 250  Head: 12.5  Stream function: -3.2".
std::string readoutText(const CursorReadout& readout);

}  // namespace quorlan
