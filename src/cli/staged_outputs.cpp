#include "cli/staged_outputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <utility>

#include "cli/batch_interrupt.h"
#include "model/safe_save.h"

namespace quorlan::cli {

namespace {

std::string failure(const std::string& path, const std::string& reason) {
  return "Could not write \"" + path + "\": " + reason + ".";
}

std::string extensionOf(const std::string& fileName) {
  const size_t dot = fileName.rfind('.');
  return dot == std::string::npos || dot == 0 ? std::string() : fileName.substr(dot);
}

bool sameFile(const std::string& a, const std::string& b) {
  std::error_code ignored;
  const std::filesystem::path first = std::filesystem::weakly_canonical(a, ignored);
  const std::filesystem::path second = std::filesystem::weakly_canonical(b, ignored);
  return !first.empty() && first == second;
}

// Why `resolved` (the file `target` names) cannot be replaced: a directory or
// another non-regular file in its place, a file that may not be written, a
// missing or read-only folder.
std::optional<std::string> replacementRefusal(const std::string& target, const std::string& resolved) {
  struct stat info {};
  if (::stat(resolved.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return failure(target, std::strerror(EISDIR));
    if (!S_ISREG(info.st_mode)) return failure(target, "not a regular file");
    if (::access(resolved.c_str(), W_OK) != 0) return failure(target, std::strerror(errno));
  }
  const std::string folder = folderOf(resolved);
  struct stat folderInfo {};
  if (::stat(folder.c_str(), &folderInfo) != 0) return failure(target, std::strerror(errno));
  if (!S_ISDIR(folderInfo.st_mode)) return failure(target, std::strerror(ENOTDIR));
  if (::access(folder.c_str(), W_OK) != 0) return failure(target, std::strerror(errno));
  return std::nullopt;
}

}  // namespace

StagedOutputs::~StagedOutputs() {
  for (const Entry& entry : entries_)
    if (!entry.committed) {
      ::unlink(entry.staging.c_str());
      releaseStagingFile(entry.staging);
    }
}

std::optional<std::string> StagedOutputs::add(const std::string& target) {
  if (target.empty()) return failure(target, "no file name");
  std::string resolved = target;
  if (const int error = resolveSymbolicLinks(resolved); error != 0)
    return failure(target, std::strerror(error));

  if (auto refusal = replacementRefusal(target, resolved)) return refusal;
  for (const Entry& entry : entries_)
    if (sameFile(entry.resolved, resolved))
      return failure(target, "the same file as \"" + entry.target + "\", named twice");
  const std::string folder = folderOf(resolved);

  // Reserve the name by creating the file, so no other run can take it.
  std::random_device seed;
  std::mt19937_64 random(seed());
  const std::string name = fileNameOf(resolved);
  const std::string stem = folder + "/." + name + ".";
  const std::string extension = extensionOf(name);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = stem + std::to_string(random() % 1000000000ull) + ".staged" + extension;
    // Held before it exists, so that an interrupted run removes it whenever it
    // came, and its entry made before: once the file exists, nothing may fail
    // before the destructor knows of it.
    Entry entry{target, resolved, candidate, false};
    entries_.reserve(entries_.size() + 1);
    holdStagingFile(candidate);
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      entries_.push_back(std::move(entry));
      return std::nullopt;
    }
    const int error = errno;
    releaseStagingFile(candidate);
    if (error != EEXIST) return failure(target, std::strerror(error));
  }
  return failure(target, std::strerror(EEXIST));
}

const StagedOutputs::Entry& StagedOutputs::find(const std::string& target) const {
  for (const Entry& entry : entries_)
    if (entry.target == target) return entry;
  throw std::logic_error("no staged output for " + target);
}

const std::string& StagedOutputs::stagingPath(const std::string& target) const {
  return find(target).staging;
}

std::optional<std::string> StagedOutputs::commit() {
  // What appeared in a target's place while the outputs were written (a
  // directory, say) is found before any target is replaced.
  for (const Entry& entry : entries_)
    if (auto refusal = replacementRefusal(entry.target, entry.resolved)) return refusal;
  std::optional<std::string> failed;
  renameAsOneStep([&](std::vector<std::string>& written) {
    for (Entry& entry : entries_) {
      struct stat existing {};
      if (::stat(entry.resolved.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        ::chmod(entry.staging.c_str(), existing.st_mode & 07777);
        // Keeping the owner needs privileges; without them the file becomes ours.
        if (::chown(entry.staging.c_str(), existing.st_uid, existing.st_gid) != 0) errno = 0;
      }
      if (::rename(entry.staging.c_str(), entry.resolved.c_str()) != 0) {
        failed = failure(entry.target, std::strerror(errno));
        if (!written.empty()) {
          *failed += " Written already:";
          for (size_t i = 0; i < written.size(); ++i)
            *failed += (i == 0 ? " \"" : ", \"") + written[i] + "\"";
          *failed += ".";
        }
        return;
      }
      entry.committed = true;
      written.push_back(entry.target);
    }
  });
  for (const Entry& entry : entries_)
    if (entry.committed) releaseStagingFile(entry.staging);
  return failed;
}

std::string StagedOutputs::explain(const std::string& target, const std::string& message) const {
  const Entry& entry = find(target);
  std::string text = message;
  for (size_t at = text.find(entry.staging); at != std::string::npos; at = text.find(entry.staging, at)) {
    text.replace(at, entry.staging.size(), entry.target);
    at += entry.target.size();
  }
  return text;
}

}  // namespace quorlan::cli
