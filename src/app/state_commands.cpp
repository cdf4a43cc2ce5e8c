/*
 * Puts a StateTarget at one side of a StateChange on undo and redo, and folds the steps of a drag
 * into the command before them. QUndoStack offers a merge only between commands with equal ids,
 * and mergeWith then compares the drag numbers.
 */
#include "app/state_commands.h"

namespace quorlan {

StateChangeCommand::StateChangeCommand(StateTarget& target, StateChange change, const QString& text)
    : QUndoCommand(text), target_(target), change_(std::move(change)) {}

void StateChangeCommand::undo() {
  target_.applyChange(change_, ChangeSide::before);
  applied_ = false;
}

void StateChangeCommand::redo() {
  // QUndoStack calls redo when a command is pushed. A copy marked as applied passes that first
  // call without touching the target; the flag is then cleared, so later redos do apply.
  if (!applied_) target_.applyChange(change_, ChangeSide::after);
  applied_ = false;
}

int AddWellCommand::id() const {
  return MoveWellCommand::kId;  // open to the drag of its own press
}

bool AddWellCommand::mergeWith(const QUndoCommand* other) {
  const auto* step = dynamic_cast<const MoveWellCommand*>(other);
  if (step == nullptr || step->rebuilt() || step->drag() != drag_) return false;
  change_ = StateChange::joined(change_, step->change());
  setText(QStringLiteral("Add Well %1").arg(step->well() + 1));
  return true;
}

bool MoveWellCommand::mergeWith(const QUndoCommand* other) {
  const auto* step = dynamic_cast<const MoveWellCommand*>(other);
  if (step == nullptr || step->rebuilt_ || step->drag_ != drag_) return false;
  change_ = StateChange::joined(change_, step->change_);
  setText(step->text());  // the well as the table numbers it now
  return true;
}

std::unique_ptr<StateChangeCommand> MoveWellCommand::clone() const {
  auto twin = std::make_unique<MoveWellCommand>(target_, change_, text(), drag_, well_);
  twin->setApplied(true);
  twin->rebuilt_ = true;
  return twin;
}

}  // namespace quorlan
