/*
 * Finds the files an interrupted save left behind and deletes those that nothing uses any more.
 * Candidates come first, matched by name beside each document and by name and a free lock in the
 * recovery folder. The scan of /proc for open files runs only when there is a candidate, and the
 * batch check only when a staging file has passed that scan. The directory iterators are opened
 * with an error code, so a missing folder gives no candidates instead of an exception.
 */
#include "app/save_leftovers.h"

#include <QDir>
#include <QLockFile>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>

#include "model/leftover_files.h"
#include "model/number_text.h"

namespace quorlan {

namespace fs = std::filesystem;

namespace {

// Whether `entry` is a leftover name of `name`; whether it is a staging one when it is.
std::optional<bool> leftoverOf(const std::string& entry, const std::string& name) {
  const std::optional<LeftoverKind> kind = leftoverKindOf(entry, name);
  if (!kind) return std::nullopt;
  // The optional has two layers: an empty one means no match, while one holding false is a match
  // of the temporary kind. Callers must test the optional itself before reading the value.
  return *kind == LeftoverKind::staging;
}

// Every file some process we may look at holds open, by its real path.
std::set<std::string> filesHeldOpen() {
  std::set<std::string> held;
  std::error_code error;
  for (const fs::directory_entry& process : fs::directory_iterator("/proc", error)) {
    const std::string pid = process.path().filename().string();
    // Process folders in /proc are named by number: "1234" is looked into, "self" and "meminfo"
    // are passed over.
    if (pid.empty() || !std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    std::error_code unreadable;
    for (const fs::directory_entry& fd : fs::directory_iterator(process.path() / "fd", unreadable)) {
      std::error_code gone;
      // A descriptor may close between the listing and this read, and then it is skipped. Sockets
      // and pipes give text such as "socket:[77]", which matches no file's path.
      const fs::path target = fs::read_symlink(fd.path(), gone);
      if (!gone) held.insert(target.string());
    }
  }
  return held;
}

// Resolves links so that a candidate can be compared with the targets read from /proc, which are
// absolute and resolved. If that fails, the path is used as given.
std::string realPath(const std::string& path) {
  std::error_code error;
  const fs::path canonical = fs::canonical(path, error);
  return error ? path : canonical.string();
}

void removeFile(const std::string& path, LeftoverSweep& sweep) {
  std::error_code error;
  // The size has to be read before the removal. When it can't be read, file_size returns the
  // largest value, which is counted below as 0 bytes.
  const std::uintmax_t size = fs::file_size(path, error);
  // remove returns false without an error when the file is already gone, so a file that something
  // else deleted is not counted.
  if (fs::remove(path, error) && !error) {
    ++sweep.removed;
    sweep.bytes += static_cast<int64_t>(size == static_cast<std::uintmax_t>(-1) ? 0 : size);
  }
}

// The temporary files of recovery files whose program is gone.
std::vector<std::string> recoveryLeftovers(const QString& folder) {
  std::vector<std::string> found;
  const QDir dir(folder);
  for (const QString& name : dir.entryList({QStringLiteral(".recovery-*.tmp")}, QDir::Files | QDir::Hidden)) {
    // ".recovery-<pid>-<time>.qlf.<digits>.tmp", and ".qlf.json.<digits>.tmp" for its side file.
    const qsizetype end = name.indexOf(QStringLiteral(".qlf."));
    if (end < 0) continue;
    // Drops the leading dot and the part after ".qlf". In ".recovery-12-34.qlf.56.tmp" end is 15,
    // so 18 characters from index 1 give "recovery-12-34.qlf".
    const QString owner = name.mid(1, end + 3);
    const std::string entry = name.toStdString();
    if (!leftoverOf(entry, owner.toStdString()) && !leftoverOf(entry, (owner + QStringLiteral(".json")).toStdString()))
      continue;
    QLockFile lock(dir.filePath(owner) + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);  // stale only when its program is gone
    if (!lock.tryLock(0)) continue;  // its program runs
    lock.unlock();
    found.push_back(dir.filePath(name).toStdString());
  }
  return found;
}

}  // namespace

std::vector<Leftover> leftoversBeside(const std::string& document) {
  std::vector<Leftover> found;
  const fs::path path(document);
  const std::string name = path.filename().string();
  if (name.empty()) return found;
  std::error_code error;
  // A bare file name has no parent path, so its leftovers are looked for in the current directory.
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    std::error_code notFile;
    if (!entry.is_regular_file(notFile)) continue;
    if (const auto staged = leftoverOf(entry.path().filename().string(), name))
      found.push_back({entry.path().string(), *staged});
  }
  // Directory order is unspecified; sorting makes the result repeatable.
  std::sort(found.begin(), found.end(), [](const Leftover& a, const Leftover& b) { return a.path < b.path; });
  return found;
}

bool batchCommandRunning() {
  std::error_code error;
  for (const fs::directory_entry& process : fs::directory_iterator("/proc", error)) {
    std::error_code unreadable;
    // Entries that are not processes, or whose link may not be read, set the error and are passed
    // over, so no test for digits is needed here.
    const fs::path program = fs::read_symlink(process.path() / "exe", unreadable);
    if (!unreadable && program.filename() == "quorlan-cli") return true;
  }
  return false;
}

LeftoverSweep removeSaveLeftovers(const std::vector<std::string>& documents, const QString& recoveryFolder,
                                  const std::function<bool()>& batchRunning) {
  LeftoverSweep sweep;
  std::vector<Leftover> candidates;
  for (const std::string& document : documents) {
    for (Leftover& found : leftoversBeside(document)) candidates.push_back(std::move(found));
  }
  for (std::string& file : recoveryLeftovers(recoveryFolder)) candidates.push_back({std::move(file), false});
  if (candidates.empty()) return sweep;  // the usual case: nothing more to look at

  const std::set<std::string> held = filesHeldOpen();
  // Filled by the first staging file that needs it, so batchRunning is called at most once in a
  // sweep.
  std::optional<bool> batch;
  std::set<std::string> done;
  for (const Leftover& leftover : candidates) {
    const std::string real = realPath(leftover.path);
    // The same file can be found twice, through a document listed twice or a linked folder; only
    // its first finding is considered.
    if (!done.insert(real).second || held.count(real) != 0) continue;
    if (leftover.staged) {
      if (!batch) batch = batchRunning();
      if (*batch) continue;
    }
    removeFile(leftover.path, sweep);
  }
  return sweep;
}

QString leftoverSweepText(const LeftoverSweep& sweep) {
  if (sweep.removed == 0) return QString();
  const double megabytes = static_cast<double>(sweep.bytes) / (1024.0 * 1024.0);
  return QStringLiteral("Removed %1 left behind by an interrupted save (%2 MB).")
      .arg(sweep.removed == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(sweep.removed))
      .arg(QString::fromStdString(text::formatG(megabytes, 3)));
}

}  // namespace quorlan
