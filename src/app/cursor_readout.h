// What the status bar shows under the pointer while results are drawn: the world
// position inside the plot frame, found through the inverse of the picture's
// mapping (zoomed or not), and the head and stream function there, evaluated at
// that point from the problem's solution; while the analysis is shown, the
// seepage speed there too, from the analysis's flow field.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "analysis/flow_field.h"
#include "model/problem_state.h"
#include "plot/flow_net_drawing.h"
#include "solvers/flow_solution.h"

namespace quorlan {

struct CursorReadout {
  double x = 0.0;
  double y = 0.0;               // the vertical coordinate (plan: y)
  std::optional<double> head;   // when the head results may be drawn
  std::optional<double> psi;    // when the stream-function results may be drawn
  std::optional<double> speed;  // m/day, inside the domain while the analysis is shown
};

// The solution the readout evaluates, prepared once for each state.
class ReadoutProbe {
 public:
  // The problem's solution, or nullptr for a problem type without one.
  const FlowSolution* solution(const ProblemState& state);
  // The problem's flow field, or nullptr for one the analysis cannot take.
  const analysis::FlowField* flowField(const ProblemState& state);
  // The state changed: the next readout prepares the solution anew.
  void reset() {
    solution_.reset();
    prepared_ = false;
    field_.reset();
    fieldPrepared_ = false;
  }

 private:
  std::unique_ptr<FlowSolution> solution_;
  bool prepared_ = false;
  std::unique_ptr<analysis::FlowField> field_;
  bool fieldPrepared_ = false;
};

// The readout at device point (px, py) of a target `width` by `height` pixels
// showing the picture mapped by `transform`, or nullopt outside the plot frame or
// when no results are drawn. Without a solution only the position is given; with
// a flow field the speed is given inside its domain.
std::optional<CursorReadout> readoutAt(const ProblemState& state, const PlotTransform& transform,
                                       const FlowSolution* solution, int width, int height, double px,
                                       double py, const analysis::FlowField* field = nullptr);
// The same on the picture of the whole domain.
std::optional<CursorReadout> readoutAt(const ProblemState& state, int width, int height, double px,
                                       double py);

// "X: 500  Y: 250  Head: 12.5  Stream function: -3.2  Speed: 0.012 m/day".
std::string readoutText(const CursorReadout& readout);

}  // namespace quorlan
