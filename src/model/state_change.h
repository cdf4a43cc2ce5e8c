// One change of the problem state as an undo step keeps it: the definition, the
// levels, the display and analysis settings and the file's own fields before and after, and
// the result only where the change touched it, so that a parameter change does
// not keep two copies of the grids.
//
// Applying a side to a state that stands at the other side gives that side's
// state bit for bit.
#pragma once

#include <cstdint>
#include <memory>

#include "model/problem_state.h"

namespace quorlan {

enum class ChangeSide { before, after };

class StateChange {
 public:
  StateChange() = default;
  static StateChange between(const ProblemState& before, const ProblemState& after);
  // A change that keeps the result: `after`'s own result is not looked at, so an
  // edit that recalculates nothing can work on a copy without the grids.
  static StateChange keepingResult(const ProblemState& before, const ProblemState& after);
  // `first` followed by `second` (which starts where `first` ends) as one change.
  static StateChange joined(const StateChange& first, const StateChange& second);

  // Both sides the same bit for bit: nothing to undo.
  bool isEmpty() const;
  bool changesResult() const { return before_.result != nullptr; }
  const ProblemDefinition& problem(ChangeSide side) const { return parts(side).problem; }
  const DisplaySettings& display(ChangeSide side) const { return parts(side).display; }

  void apply(ProblemState& state, ChangeSide side) const;

  // The memory the change holds.
  int64_t bytes() const;

 private:
  struct Parts {
    ProblemDefinition problem;
    ContourLevels levels;
    DisplaySettings display;
    AnalysisSettings analysis;
    FileOnlyFields fileOnly;
    std::shared_ptr<const FlowResult> result;  // null on both sides when the result stays
    // Grids of nothing but zeros (resized by a form, not calculated yet) are kept
    // as their sizes alone: the head's and the stream function's node counts.
    bool zeroGrids = false;
    size_t zeroHeadNodes = 0;
    size_t zeroPsiNodes = 0;
  };
  const Parts& parts(ChangeSide side) const { return side == ChangeSide::before ? before_ : after_; }
  static Parts partsOf(const ProblemState& state);
  static void keepResult(Parts& parts, const FlowResult& result);
  static bool sameResult(const Parts& a, const Parts& b);

  Parts before_;
  Parts after_;
};

// What an edit that recalculates nothing works on, for a change made with
// keepingResult: every part a step keeps (the analysis settings too) but the result.
ProblemState withoutResult(const ProblemState& state);

}  // namespace quorlan
