#include "app/undo_history.h"

#include <vector>

namespace quorlan {

namespace {

const StateChangeCommand* step(const QUndoStack& stack, int index) {
  return static_cast<const StateChangeCommand*>(stack.command(index));
}

}  // namespace

UndoHistory::UndoHistory(QObject* parent) : QObject(parent) {}

int64_t UndoHistory::bytes() const {
  int64_t total = 0;
  for (int k = 0; k < stack_.count(); ++k) total += step(stack_, k)->bytes();
  return total;
}

void UndoHistory::push(std::unique_ptr<StateChangeCommand> command) {
  if (command->bytes() > cap_) {
    // Too large to keep: the change is made, and the history before it, which it
    // would no longer lead back to, goes.
    command->redo();
    clear(true);
    return;
  }
  stack_.push(command.release());
  if (bytes() > cap_) dropOldest();
}

void UndoHistory::clear(bool modified) {
  stack_.clear();
  // clear() leaves an empty stack's clean state as it was, so set it either way.
  if (modified) {
    stack_.resetClean();
  } else {
    stack_.setClean();
  }
}

void UndoHistory::dropOldest() {
  // QUndoStack cannot drop its first commands, so it is built again from copies
  // of the newest steps that fit, which are not applied again. A push leaves no
  // undone steps, so every step lies below the current index.
  const int count = stack_.count();
  const int clean = stack_.cleanIndex();
  int64_t kept = 0;
  int first = count;
  while (first > 0 && kept + step(stack_, first - 1)->bytes() <= cap_) kept += step(stack_, --first)->bytes();
  std::vector<std::unique_ptr<StateChangeCommand>> copies;
  for (int k = first; k < count; ++k) copies.push_back(step(stack_, k)->clone());
  {
    const QSignalBlocker quiet(&stack_);
    stack_.clear();
    stack_.resetClean();
    if (clean == first) stack_.setClean();
    for (int k = first; k < count; ++k) {
      stack_.push(copies[static_cast<size_t>(k - first)].release());
      if (clean == k + 1) stack_.setClean();
    }
  }
  // Only the numbering changed: the steps left, their texts and the clean state
  // are those of before.
  emit stack_.indexChanged(stack_.index());
  emit stack_.canUndoChanged(stack_.canUndo());
  emit stack_.undoTextChanged(stack_.undoText());
}

}  // namespace quorlan
