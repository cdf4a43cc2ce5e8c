// The page's undo history: every edit of the problem as one StateChange, newest
// last, with a pointer between what Undo and Redo take. A new edit drops what
// could be redone. The oldest steps go when the history holds more than its
// memory cap, as the window's does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/problem_state.h"
#include "model/state_change.h"

namespace quorlan::web {

inline constexpr int64_t kWebUndoMemoryCap = int64_t{128} * 1024 * 1024;

class WebHistory {
 public:
  explicit WebHistory(int64_t memoryCap = kWebUndoMemoryCap) : cap_(memoryCap) {}

  // Keeps the change from `before` to `after` under `text` ("Parameters", "Add River 1"),
  // unless nothing changed.
  void record(const ProblemState& before, const ProblemState& after, std::string text);
  bool canUndo() const { return next_ > 0; }
  bool canRedo() const { return next_ < steps_.size(); }
  // What Undo and Redo would take back or do again ("" when nothing).
  std::string undoText() const;
  std::string redoText() const;
  // Puts `state` where it stood before (after) the step; false when there is none.
  bool undo(ProblemState& state);
  bool redo(ProblemState& state);
  void clear();

  size_t size() const { return steps_.size(); }
  int64_t bytes() const { return bytes_; }

 private:
  struct Step {
    StateChange change;
    std::string text;
    int64_t bytes = 0;
  };
  std::vector<Step> steps_;
  size_t next_ = 0;  // steps_[next_ - 1] is what Undo takes back
  int64_t bytes_ = 0;
  int64_t cap_;
};

}  // namespace quorlan::web
