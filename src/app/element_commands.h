// The undoable edits of the plan's elements: one command for a change made at once
// (an element drawn, deleted, its properties, a cell of the Elements window, an
// import), one for a drag whose steps merge, as a well's drag does.
#pragma once

#include <cstdint>

#include "app/state_commands.h"

namespace quorlan {

class ElementEditCommand : public StateChangeCommand {
 public:
  ElementEditCommand(StateTarget& target, StateChange change, const QString& text)
      : StateChangeCommand(target, std::move(change), text) {}
  std::unique_ptr<StateChangeCommand> clone() const override { return copy<ElementEditCommand>(); }
};

// One step of a drag of an element or one of its vertices; the steps of one drag
// merge, so Undo takes back the whole move.
class MoveElementCommand : public StateChangeCommand {
 public:
  static constexpr int kId = 0x5145;  // "QE"

  MoveElementCommand(StateTarget& target, StateChange change, const QString& text, int64_t drag)
      : StateChangeCommand(target, std::move(change), text), drag_(drag) {}
  int id() const override { return kId; }
  bool mergeWith(const QUndoCommand* other) override {
    const auto* step = dynamic_cast<const MoveElementCommand*>(other);
    if (step == nullptr || step->rebuilt_ || step->drag_ != drag_) return false;
    change_ = StateChange::joined(change_, step->change_);
    return true;
  }
  std::unique_ptr<StateChangeCommand> clone() const override {
    auto twin = std::make_unique<MoveElementCommand>(target_, change_, text(), drag_);
    twin->setApplied(true);
    twin->rebuilt_ = true;
    return twin;
  }

 private:
  int64_t drag_;
  bool rebuilt_ = false;  // a copy pushed to rebuild the history merges into nothing
};

}  // namespace quorlan
