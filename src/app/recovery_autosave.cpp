#include "app/recovery_autosave.h"

#include <QMetaObject>
#include <QUndoStack>

#include "app/quorlan_doc.h"
#include "forms_qt/dialog_provider.h"

namespace quorlan {

RecoveryAutosave::RecoveryAutosave(CQuorlanDoc& doc, DialogProvider& dialogs, QString folder, QObject* parent)
    : QObject(parent), doc_(doc), dialogs_(dialogs), files_(std::move(folder)) {
  connect(&timer_, &QTimer::timeout, this, [this] {
    try {
      writeNow();
    } catch (...) {
      // Out of memory for the copy: the next tick tries again.
    }
  });
  // A clean document has nothing to recover; discarded work is not to be recovered.
  connect(&doc_.undoStack(), &QUndoStack::cleanChanged, this, [this](bool clean) {
    if (clean) discardOwnFile();
  });
  connect(&doc_.files(), &DocumentFiles::workDiscarded, this, &RecoveryAutosave::discardOwnFile);
}

RecoveryAutosave::~RecoveryAutosave() {
  if (worker_.joinable()) worker_.join();
}

bool RecoveryAutosave::offerAbandonedWork(QWidget* parent) {
  for (const AbandonedWork& work : files_.abandoned()) {
    const QMessageBox::StandardButton answer = dialogs_.message(
        parent, QMessageBox::Question,
        QStringLiteral("QUORLAN closed unexpectedly. Restore the unsaved work on %1?").arg(work.title),
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes) {
      RecoveryFiles::discard(work);
      continue;
    }
    if (!doc_.files().restoreDocument(work.file, work.originalPath, work.title)) {
      // Shown, with where the file is. It may still be the only copy of the work
      // (a file this version cannot read, memory short now, its permissions), so
      // it stays and is offered again at the next start, once its lock is let go.
      continue;
    }
    finishWrite();
    files_.adopt(work);  // the file holds exactly the restored work
    writtenAt_ = doc_.changeCount();
    return true;
  }
  return false;
}

bool RecoveryAutosave::writeNow() {
  if (writing() || !doc_.isModified()) return false;
  const int64_t changeCount = doc_.changeCount();
  if (writtenAt_ == changeCount && files_.holdsFile()) return false;
  if (auto failure = files_.prepare()) {
    outcome(failure, changeCount);
    return false;
  }
  // The copy is taken now; the writing runs beside the window.
  const int64_t generation = ++writeGeneration_;
  writingCount_ = changeCount;
  worker_ = std::thread([this, file = files_.ownFile(), state = doc_.state(), path = doc_.path(),
                         title = doc_.title(), generation] {
    try {
      workerFailure_ = RecoveryFiles::write(file, state, path, title);
    } catch (...) {
      workerFailure_ = "Out of memory.";
    }
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
          if (generation == writeGeneration_) finishWrite();
        },
        Qt::QueuedConnection);
  });
  return true;
}

void RecoveryAutosave::finishWrite() {
  if (!worker_.joinable()) return;
  worker_.join();
  ++writeGeneration_;  // the queued notice of this write is stale now
  outcome(workerFailure_, writingCount_);
}

void RecoveryAutosave::outcome(const std::optional<std::string>& failure, int64_t changeCount) {
  if (!failure) {
    writtenAt_ = changeCount;
    failureShown_ = false;
    // Work discarded or saved while the write ran is not to be recovered.
    if (!doc_.isModified()) discardOwnFile();
    return;
  }
  if (failureShown_) return;
  failureShown_ = true;
  dialogs_.message(doc_.dialogParent(), QMessageBox::Warning,
                   QStringLiteral("The unsaved work could not be written for recovery in %1: %2")
                       .arg(files_.folder(), QString::fromStdString(*failure)));
}

void RecoveryAutosave::discardOwnFile() {
  finishWrite();
  files_.remove();
  writtenAt_.reset();
}

void RecoveryAutosave::endCleanly() {
  timer_.stop();
  discardOwnFile();
}

}  // namespace quorlan
