// The document's undo history: a QUndoStack of StateChangeCommands whose memory
// is capped. When a push takes the history beyond the cap, the oldest steps are
// dropped; a step larger than the cap on its own is applied and not kept
// (notKept), and the steps before it stay when the newest of them can lead back
// (see keepWithout). The stack's clean state stays where the document was saved,
// or is left when that step was dropped, so the document still shows as modified.
#pragma once

#include <QObject>
#include <QUndoStack>
#include <cstdint>
#include <memory>

#include "app/state_commands.h"

namespace quorlan {

inline constexpr int64_t kUndoMemoryCap = int64_t{256} * 1024 * 1024;

class UndoHistory : public QObject {
  Q_OBJECT

 public:
  explicit UndoHistory(QObject* parent = nullptr);

  QUndoStack& stack() { return stack_; }
  const QUndoStack& stack() const { return stack_; }

  // Applies the command and keeps it as the newest step.
  void push(std::unique_ptr<StateChangeCommand> command);
  // No steps; the document is clean (opened, new) or, with `modified`, stays
  // modified (restored work).
  void clear(bool modified = false);
  void markClean() { stack_.setClean(); }
  bool isClean() const { return stack_.isClean(); }

  void setMemoryCap(int64_t bytes) { cap_ = bytes; }
  int64_t memoryCap() const { return cap_; }
  // The memory every step holds.
  int64_t bytes() const;

 signals:
  // The change `text` was made but is no undo step: it alone holds `bytes`,
  // more than the cap.
  void notKept(const QString& text, int64_t bytes);

 private:
  void keepWithout(std::unique_ptr<StateChangeCommand> command);
  void dropOldest();
  // Builds the stack again from the steps first to end (not applied again).
  void rebuild(int first, int end);

  QUndoStack stack_;
  int64_t cap_ = kUndoMemoryCap;
};

// What the status bar says of such a change: "Calculate cannot be undone: it
// needs 300 MB, more than the 256 MB the undo history keeps."
QString notKeptText(const QString& text, int64_t bytes, int64_t cap);

}  // namespace quorlan
