// Crash recovery for the one document: every two minutes a modified document
// that changed since it was last written is written to this program's recovery
// file, in the background and atomically (see RecoveryFiles). At start the work
// of programs that ended unexpectedly is offered back. The file goes when the
// document turns clean, when its work is discarded and at a clean exit.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

#include "app/recovery_files.h"

class QWidget;

namespace quorlan {

class CQuorlanDoc;
class DialogProvider;

inline constexpr int kRecoveryInterval = 2 * 60 * 1000;  // milliseconds

class RecoveryAutosave : public QObject {
  Q_OBJECT

 public:
  RecoveryAutosave(CQuorlanDoc& doc, DialogProvider& dialogs, QString folder = RecoveryFiles::defaultFolder(),
                   QObject* parent = nullptr);
  ~RecoveryAutosave() override;  // waits for a write; the file stays unless the run ended cleanly

  void start() { timer_.start(kRecoveryInterval); }
  // "QUORLAN closed unexpectedly. Restore the unsaved work on <title>?" for each
  // file left behind, newest first, until one is restored; the declined ones go,
  // those that could not be restored stay for the next start. true when work was
  // restored.
  bool offerAbandonedWork(QWidget* parent);

  // What the timer does: starts a write when the document is modified and changed
  // since the last one. false when there was nothing to write or a write runs.
  bool writeNow();
  bool writing() const { return worker_.joinable(); }
  // Waits for a write that runs and takes its outcome.
  void finishWrite();
  // A clean exit: the file goes.
  void endCleanly();

  const RecoveryFiles& files() const { return files_; }

 private:
  void discardOwnFile();
  void outcome(const std::optional<std::string>& failure, int64_t changeCount);

  CQuorlanDoc& doc_;
  DialogProvider& dialogs_;
  RecoveryFiles files_;
  QTimer timer_;
  std::thread worker_;
  int64_t writeGeneration_ = 0;  // of the write whose notice is awaited
  int64_t writingCount_ = 0;     // the change count the running write holds
  std::optional<std::string> workerFailure_;
  std::optional<int64_t> writtenAt_;  // the document's change count the file holds
  bool failureShown_ = false;
};

}  // namespace quorlan
