/*
 * Replaces a file in one step, so that a reader finds either the old content or the complete new
 * one. A save resolves the name to its final target, checks that target, and opens a temporary
 * beside it. The caller's writer then fills a stream whose buffer passes the bytes to the
 * descriptor and keeps the first error number. Flush, sync, close and rename follow in that order,
 * and a step that reports failure ends the save with the temporary removed and a message returned.
 */
#include "model/safe_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <exception>
#include <new>
#include <random>
#include <streambuf>
#include <utility>

namespace quorlan {

namespace {

// Bounds the passes of the loop below, each of which follows one link: a chain of 39 links to a
// file still resolves, one of 40 ends in ELOOP.
constexpr int kMaxLinkDepth = 40;

std::string failure(const std::string& path, const std::string& reason) {
  return "Could not write \"" + path + "\": " + reason + ".";
}

std::string systemReason(int error) {
  return std::strerror(error);
}

// An output buffer on a file descriptor that remembers why a write failed.
class DescriptorBuffer : public std::streambuf {
 public:
  // Holds `calls` by reference and borrows the descriptor, so both must outlive the buffer.
  // Closing stays with the save.
  DescriptorBuffer(int fd, const SaveSystemCalls& calls) : fd_(fd), calls_(calls) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
  }
  int error() const { return error_; }
  bool flushAll() { return drain() && error_ == 0; }

 protected:
  // Runs when the 65536 bytes are full: drains them, then stores the waiting character at the
  // start of the emptied buffer. An eof argument asks for the drain alone.
  int_type overflow(int_type c) override {
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return drain() ? 0 : -1; }

 private:
  // A write may take part of the data: if 40960 of 65536 bytes go out, the loop goes on with the
  // remaining 24576. After an error the buffer refuses further writes, so the first cause is the
  // one reported.
  bool drain() {
    if (error_ != 0) return false;
    const char* data = pbase();
    size_t left = static_cast<size_t>(pptr() - pbase());
    while (left > 0) {
      const ssize_t written = calls_.write ? calls_.write(fd_, data, left) : ::write(fd_, data, left);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        // A result of 0, or a failure that set no errno, becomes EIO. With 0 in `error_` the
        // failure would look like success.
        error_ = written < 0 && errno != 0 ? errno : EIO;
        return false;
      }
      data += written;
      left -= static_cast<size_t>(written);
    }
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return true;
  }

  int fd_;
  const SaveSystemCalls& calls_;
  int error_ = 0;
  std::array<char, 1 << 16> buffer_{};
};

// Creates a new, hidden file beside the target, readable and writable as the
// process's umask allows.
std::pair<int, std::string> createTemporary(const std::string& target) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  const std::string stem = folderOf(target) + "/." + fileNameOf(target) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = stem + std::to_string(random() % 1000000000ull) + ".tmp";
    // O_EXCL makes the open fail on a name already taken, so no existing file is opened or
    // truncated. Such a collision leads to another random name; other errors end the search, with
    // errno left for the caller.
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return {fd, candidate};
    if (errno != EEXIST) return {-1, {}};
  }
  errno = EEXIST;
  return {-1, {}};
}

// The new name is an entry of the folder, which syncing the file alone need not bring to disk.
void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // best effort: the rename is already done
  ::close(fd);
}

}  // namespace

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string fileNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int resolveSymbolicLinks(std::string& path) {
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(info.st_mode)) return 0;
    // The spare byte shows truncation: a link of 5 characters gets room for 6, so a read that
    // fills all 6 means the text is longer than lstat said. A reported size of 0 gets 256 bytes.
    std::string target(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0) return errno;
    if (static_cast<size_t>(length) >= target.size()) return ENAMETOOLONG;
    target.resize(static_cast<size_t>(length));
    // A relative link counts from the link's own folder: "/data/a" pointing to "b" becomes
    // "/data/b".
    path = target.front() == '/' ? target : folderOf(path) + "/" + target;
  }
  return ELOOP;
}

std::optional<std::string> saveFileAtomically(const std::string& path,
                                              const std::function<bool(std::ostream&)>& write,
                                              const SaveSystemCalls& calls) {
  if (path.empty()) return failure(path, "no file name");
  std::string target = path;
  if (const int error = resolveSymbolicLinks(target); error != 0) return failure(path, systemReason(error));

  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists) {
    if (S_ISDIR(existing.st_mode)) return failure(path, systemReason(EISDIR));
    if (!S_ISREG(existing.st_mode)) return failure(path, "not a regular file");
    // Rename needs write permission on the folder, not on the file, so without this check a
    // read-only target would be replaced.
    if (::access(target.c_str(), W_OK) != 0) return failure(path, systemReason(errno));
  }

  auto [fd, temporary] = createTemporary(target);
  if (fd < 0) return failure(path, systemReason(errno));

  // The error number comes in by value, read before close and unlink can change errno.
  auto abandon = [&, fd = fd, temporary = temporary](int error, const std::string& reason = {}) {
    ::close(fd);
    ::unlink(temporary.c_str());
    return failure(path, reason.empty() ? systemReason(error) : reason);
  };

  if (exists) {
    if (::fchmod(fd, existing.st_mode & 07777) != 0) return abandon(errno);
    // Keeping the owner needs privileges; without them the saver owns the file.
    if (::fchown(fd, existing.st_uid, existing.st_gid) != 0) errno = 0;
  }

  DescriptorBuffer buffer(fd, calls);
  {
    std::ostream out(&buffer);
    bool complete = false;
    try {
      complete = write(out);
    } catch (const std::bad_alloc&) {
      // Must stand before the std::exception handler, which would catch bad_alloc too and report
      // its what() text instead.
      return abandon(ENOMEM);
    } catch (const std::exception& error) {
      return abandon(EIO, error.what());
    }
    out.flush();
    // Asked before the general test below, so that a full disk is reported by its own reason.
    if (buffer.error() != 0) return abandon(buffer.error());
    if (!complete || !out) return abandon(EIO, "the content could not be written completely");
  }
  if (!buffer.flushAll()) return abandon(buffer.error());
  // The data must reach the disk before the rename; otherwise a crash could leave the target's
  // name on incomplete content.
  const int synced = calls.fsync ? calls.fsync(fd) : ::fsync(fd);
  if (synced != 0) return abandon(errno != 0 ? errno : EIO);
  // From here on `abandon` no longer fits, as it would close the descriptor a second time.
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return failure(path, systemReason(error));
  }
  const int renamed = calls.rename ? calls.rename(temporary.c_str(), target.c_str())
                                   : ::rename(temporary.c_str(), target.c_str());
  if (renamed != 0) {
    const int error = errno != 0 ? errno : EIO;
    ::unlink(temporary.c_str());
    return failure(path, systemReason(error));
  }
  syncFolder(folderOf(target));
  return std::nullopt;
}

}  // namespace quorlan
