/*
 * Keeps a linear undo list in which next_ splits the steps Undo can take from those Redo can take.
 * Recording cuts off the redoable tail, appends the new step and trims the oldest ones. Undo and
 * redo only apply a stored change to the caller's state and shift next_, so bytes_ changes in
 * record and clear alone.
 */
#include "web_history.h"

#include <utility>

namespace quorlan::web {

void WebHistory::record(const ProblemState& before, const ProblemState& after, std::string text) {
  StateChange change = StateChange::between(before, after);
  if (change.isEmpty()) return;
  while (steps_.size() > next_) {
    bytes_ -= steps_.back().bytes;
    steps_.pop_back();
  }
  const int64_t size = change.bytes() + static_cast<int64_t>(text.size());
  steps_.push_back({std::move(change), std::move(text), size});
  bytes_ += size;
  // The newest step stays even when it alone is above the cap: the last edit can always be undone.
  size_t dropped = 0;
  while (bytes_ > cap_ && dropped + 1 < steps_.size()) bytes_ -= steps_[dropped++].bytes;
  // With a cap of 100 and steps of 60, 30 and 50 bytes, one drop takes bytes_ from 140 to 80, and
  // next_ becomes 2.
  steps_.erase(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(dropped));
  next_ = steps_.size();
}

std::string WebHistory::undoText() const {
  return canUndo() ? steps_[next_ - 1].text : std::string();
}

std::string WebHistory::redoText() const {
  return canRedo() ? steps_[next_].text : std::string();
}

bool WebHistory::undo(ProblemState& state) {
  if (!canUndo()) return false;
  --next_;
  steps_[next_].change.apply(state, ChangeSide::before);
  return true;
}

bool WebHistory::redo(ProblemState& state) {
  if (!canRedo()) return false;
  steps_[next_].change.apply(state, ChangeSide::after);
  ++next_;
  return true;
}

void WebHistory::clear() {
  steps_.clear();
  next_ = 0;
  bytes_ = 0;
}

}  // namespace quorlan::web
