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
    keepWithout(std::move(command));
    return;
  }
  stack_.push(command.release());
  if (bytes() > cap_) dropOldest();
}

void UndoHistory::keepWithout(std::unique_ptr<StateChangeCommand> command) {
  const QString text = command->text();
  const int64_t bytes = command->bytes();
  command->redo();
  // The steps before it stay when the newest of them holds whole states, its
  // result on both sides: its undo then puts the document where it stood before
  // that step, as if this change had not been made, and each older step follows
  // on from there. Otherwise nothing leads back from the new state, and they go.
  const int index = stack_.index();
  if (index > 0 && step(stack_, index - 1)->change().changesResult()) {
    rebuild(0, index);
    stack_.resetClean();  // the document stands at none of the steps
  } else {
    clear(true);
  }
  emit notKept(text, bytes);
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
  // A push leaves no undone steps, so every step lies below the current index.
  const int count = stack_.count();
  int64_t kept = 0;
  int first = count;
  while (first > 0 && kept + step(stack_, first - 1)->bytes() <= cap_) kept += step(stack_, --first)->bytes();
  if (first == count) {
    // The newest step alone, grown by merging, no longer fits: it and the steps
    // before it go, and that is said.
    const QString text = step(stack_, count - 1)->text();
    const int64_t bytes = step(stack_, count - 1)->bytes();
    clear(true);
    emit notKept(text, bytes);
    return;
  }
  rebuild(first, count);
}

void UndoHistory::rebuild(int first, int end) {
  // QUndoStack cannot drop single commands, so it is built again from copies of
  // the steps first to end, which are not applied again.
  const int clean = stack_.cleanIndex();
  std::vector<std::unique_ptr<StateChangeCommand>> copies;
  for (int k = first; k < end; ++k) copies.push_back(step(stack_, k)->clone());
  {
    const QSignalBlocker quiet(&stack_);
    stack_.clear();
    stack_.resetClean();
    if (clean == first) stack_.setClean();
    for (int k = first; k < end; ++k) {
      stack_.push(copies[static_cast<size_t>(k - first)].release());
      if (clean == k + 1) stack_.setClean();
    }
  }
  // Only the numbering changed: the steps left, their texts and the clean state
  // are those of before.
  emit stack_.indexChanged(stack_.index());
  emit stack_.canUndoChanged(stack_.canUndo());
  emit stack_.undoTextChanged(stack_.undoText());
  emit stack_.canRedoChanged(stack_.canRedo());
  emit stack_.redoTextChanged(stack_.redoText());
}

QString notKeptText(const QString& text, int64_t bytes, int64_t cap) {
  const auto megabytes = [](int64_t b) { return QString::number((b + (1 << 20) - 1) >> 20); };
  return QStringLiteral("%1 cannot be undone: it needs %2 MB, more than the %3 MB the undo history keeps.")
      .arg(text, megabytes(bytes), megabytes(cap));
}

}  // namespace quorlan
