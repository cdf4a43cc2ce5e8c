// The files crash recovery keeps: each running program writes its unsaved work
// to a document file of its own in the recovery folder, held under a QLockFile,
// with the document's original path and title in a small side file beside it:
//   recovery-<pid>-<time>.qlf, .qlf.lock, .qlf.json
// A file whose lock is stale (or missing) was left by a program that ended
// without cleaning up: a crash. Locks never go stale by age, only when the
// program that made them is gone.
#pragma once

#include <QDateTime>
#include <QLockFile>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/problem_state.h"

namespace quorlan {

// Work a program left behind, with its lock held by this one.
struct AbandonedWork {
  QString file;
  QString originalPath;  // "" for an untitled document
  QString title;
  QDateTime written;
  std::shared_ptr<QLockFile> lock;
};

class RecoveryFiles {
 public:
  explicit RecoveryFiles(QString folder = defaultFolder());

  // $XDG_STATE_HOME/quorlan/recovery, or ~/.local/state/quorlan/recovery when the
  // variable is not set (Qt 6.4 has no state location).
  static QString defaultFolder();
  QString folder() const { return folder_; }

  // The files left by programs that are gone, newest first; their locks are held
  // from now on, so no other program offers them meanwhile.
  std::vector<AbandonedWork> abandoned() const;
  // Makes an abandoned file this program's own, to be rewritten from now on.
  void adopt(const AbandonedWork& work);
  // Removes an abandoned file and its side files.
  static void discard(const AbandonedWork& work);

  // This program's file, named (and locked) at its first write.
  QString ownFile() const { return ownFile_; }
  bool holdsFile() const { return !ownFile_.isEmpty(); }
  // Takes the lock of this program's file before the first write; the message
  // when the folder or the lock cannot be made.
  std::optional<std::string> prepare();
  // Writes the work and its side file atomically; may run on any thread once
  // prepare succeeded. The message on failure.
  static std::optional<std::string> write(const QString& file, const ProblemState& state,
                                          const QString& originalPath, const QString& title);
  // Removes this program's file and its side files (a clean exit, discarded work).
  void remove();

 private:
  QString folder_;
  QString ownFile_;
  std::shared_ptr<QLockFile> ownLock_;
};

}  // namespace quorlan
