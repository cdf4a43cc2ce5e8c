// Saving a file so that a failure never destroys what was there before.
//
// The content goes to a new file beside the target (same folder, so the final
// rename stays on one file system), is flushed and synced to disk, and only then
// renamed over the target. A crash, a full disk or a failed write therefore leaves
// the old file exactly as it was. The rules, shared by every command that writes a
// file the user named:
//  - a symbolic link is followed: its final target is replaced, the link stays;
//  - an existing target keeps its permission bits (and owner, where allowed);
//  - an existing target that may not be written, a directory or another
//    non-regular file is refused before anything is written;
//  - on failure the message names the file and the system's reason, and no
//    temporary file is left behind.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace quorlan {

// The system calls a save makes after it has created its temporary file. Tests
// replace them to simulate a full disk, a failing sync or a crash before the
// rename; an empty function means the real call.
struct SaveSystemCalls {
  std::function<ssize_t(int fd, const void* data, size_t size)> write;
  std::function<int(int fd)> fsync;
  std::function<int(const char* from, const char* to)> rename;
};

// Writes `path` through `write`, which returns false when it could not produce
// the whole content (a stream that went bad counts as failure as well).
// Returns nullopt on success, otherwise a message such as
//   Could not write "/home/ann/a.qlf": No space left on device.
std::optional<std::string> saveFileAtomically(const std::string& path,
                                              const std::function<bool(std::ostream&)>& write,
                                              const SaveSystemCalls& calls = {});

// The folder of `path` ("." for a bare name) and its last component.
std::string folderOf(const std::string& path);
std::string fileNameOf(const std::string& path);

// Follows symbolic links from `path` to the file that is to be replaced, which may
// not exist yet. Returns 0, or the error number (ELOOP for a cycle).
int resolveSymbolicLinks(std::string& path);

}  // namespace quorlan
