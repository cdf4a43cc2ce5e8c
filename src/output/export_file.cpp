/*
 * Saves an export through saveFileAtomically while watching its write and fsync calls, so that a
 * full disk can be told from other failures and gets its own message. It also completes file names
 * typed without an extension.
 */
#include "output/export_file.h"

#include <unistd.h>

#include <cerrno>

namespace quorlan {

std::string withDefaultExtension(const std::string& path, const std::string& extension) {
  const size_t slash = path.find_last_of('/');
  // Only the part after the last slash is searched for a dot: "plots.v2/net" with "svg" becomes
  // "plots.v2/net.svg", while "net.old" stays as it is.
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (extension.empty() || name.empty() || name.find('.') != std::string::npos) return path;
  return path + "." + extension;
}

std::string diskFullMessage(const std::string& path) {
  return "Disk full while accessing " + path + ".";
}

std::optional<std::string> saveExportFile(const std::string& path,
                                          const std::function<bool(std::ostream&)>& write,
                                          const SaveSystemCalls& calls) {
  // Watch the writes for a full disk; the rest goes through unchanged.
  bool diskFull = false;
  SaveSystemCalls watched = calls;
  watched.write = [&](int fd, const void* data, size_t size) -> ssize_t {
    const ssize_t written = calls.write ? calls.write(fd, data, size) : ::write(fd, data, size);
    if (written < 0 && errno == ENOSPC) diskFull = true;
    return written;
  };
  watched.fsync = [&](int fd) {
    const int result = calls.fsync ? calls.fsync(fd) : ::fsync(fd);
    if (result != 0 && errno == ENOSPC) diskFull = true;
    return result;
  };
  std::optional<std::string> failure = saveFileAtomically(path, write, watched);
  // The flag only picks the message; a save that succeeded stays a success.
  if (failure && diskFull) return diskFullMessage(path);
  return failure;
}

}  // namespace quorlan
