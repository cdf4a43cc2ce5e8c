/*
 * Manages recovery files on disk, using a lock beside each to tell a running program's file from
 * one left behind. A program calls prepare once to name and lock its file, then write as often as
 * needed, and remove at the end. Files found by abandoned come back with their locks held, and the
 * caller passes each to adopt or discard, or drops it, which releases the lock with its last
 * owner.
 */
#include "app/recovery_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <ostream>

#include "model/document_file.h"
#include "model/safe_save.h"

namespace quorlan {

namespace {

QString lockOf(const QString& file) {
  return file + QStringLiteral(".lock");
}
QString sideOf(const QString& file) {
  return file + QStringLiteral(".json");
}

// Null means the lock could not be taken at once; the zero timeout keeps a start from waiting on
// another program. The lock lasts as long as some shared pointer to it does, because QLockFile
// unlocks when destroyed.
std::shared_ptr<QLockFile> heldLock(const QString& file) {
  auto lock = std::make_shared<QLockFile>(lockOf(file));
  lock->setStaleLockTime(0);  // stale only when its program is gone, however old
  if (!lock->tryLock(0)) return nullptr;
  return lock;
}

}  // namespace

RecoveryFiles::RecoveryFiles(QString folder) : folder_(std::move(folder)) {}

QString RecoveryFiles::defaultFolder() {
  QString state = QString::fromLocal8Bit(qgetenv("XDG_STATE_HOME"));
  // XDG_STATE_HOME is taken only as an absolute path; a relative one is ignored.
  if (state.isEmpty() || QDir::isRelativePath(state))
    state = QDir::homePath() + QStringLiteral("/.local/state");
  return state + QStringLiteral("/quorlan/recovery");
}

std::vector<AbandonedWork> RecoveryFiles::abandoned() const {
  std::vector<AbandonedWork> found;
  const QDir folder(folder_);
  const QFileInfoList files =
      folder.entryInfoList({QStringLiteral("recovery-*.qlf")}, QDir::Files, QDir::Time);  // newest first
  for (const QFileInfo& info : files) {
    const QString file = info.absoluteFilePath();
    if (file == ownFile_) continue;
    auto lock = heldLock(file);
    if (!lock) continue;  // its program is running
    AbandonedWork work{file, QString(), QString(), info.lastModified(), lock};
    QFile side(sideOf(file));
    if (side.open(QIODevice::ReadOnly)) {
      const QJsonObject about = QJsonDocument::fromJson(side.readAll()).object();
      work.originalPath = about.value(QStringLiteral("path")).toString();
      work.title = about.value(QStringLiteral("title")).toString();
    }
    // A missing or unreadable side file leaves both strings empty, so the work is still offered,
    // as "Untitled". With only the path "/nets/dam.qlf" known, the title becomes "dam.qlf".
    if (work.title.isEmpty())
      work.title =
          work.originalPath.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(work.originalPath).fileName();
    found.push_back(std::move(work));
  }
  return found;
}

// The file this program held before is deleted first, since only one can be its own. Sharing the
// lock pointer keeps the file locked after the list from abandoned is gone.
void RecoveryFiles::adopt(const AbandonedWork& work) {
  remove();
  ownFile_ = work.file;
  ownLock_ = work.lock;
}

// The files go before the lock does, so no other program can lock and offer work that is being
// deleted.
void RecoveryFiles::discard(const AbandonedWork& work) {
  QFile::remove(work.file);
  QFile::remove(sideOf(work.file));
  if (work.lock) work.lock->unlock();
}

std::optional<std::string> RecoveryFiles::prepare() {
  if (holdsFile()) return std::nullopt;
  if (!QDir().mkpath(folder_)) return "Could not make the folder \"" + folder_.toStdString() + "\".";
  // The time in milliseconds keeps the name apart from a file left by an earlier program that had
  // the same process id.
  const QString file = QDir(folder_).filePath(QStringLiteral("recovery-%1-%2.qlf")
                                                  .arg(QCoreApplication::applicationPid())
                                                  .arg(QDateTime::currentMSecsSinceEpoch()));
  auto lock = heldLock(file);
  if (!lock) return "Could not lock \"" + lockOf(file).toStdString() + "\".";
  // Set only once the lock is held, so a non-empty ownFile_ implies a lock; remove relies on this
  // when it uses ownLock_ unchecked.
  ownFile_ = file;
  ownLock_ = lock;
  return std::nullopt;
}

// Static and working only on its arguments, so a worker thread can run it without touching the
// members. The document is saved before the side file: if the second step fails, the work itself
// is already on disk, though a message is still returned.
std::optional<std::string> RecoveryFiles::write(const QString& file, const ProblemState& state,
                                                const QString& originalPath, const QString& title) {
  if (auto problem = saveDocumentFile(file.toStdString(), state)) return problem;
  QJsonObject about;
  about.insert(QStringLiteral("path"), originalPath);
  about.insert(QStringLiteral("title"), title);
  const QByteArray side = QJsonDocument(about).toJson();
  return saveFileAtomically(sideOf(file).toStdString(), [&](std::ostream& out) {
    out.write(side.constData(), side.size());
    return static_cast<bool>(out);
  });
}

void RecoveryFiles::remove() {
  if (!holdsFile()) return;
  QFile::remove(ownFile_);
  QFile::remove(sideOf(ownFile_));
  ownLock_->unlock();
  ownLock_.reset();
  ownFile_.clear();
}

}  // namespace quorlan
