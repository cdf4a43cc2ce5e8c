// Opening and saving document files on disk.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <istream>
#include <memory>
#include <streambuf>

#include "model/document_file.h"
#include "model/safe_save.h"

namespace quorlan {

namespace {

// An input buffer on a file descriptor that remembers why a read failed, so that
// a disk error is reported as such and not as a damaged file.
class ReadBuffer : public std::streambuf {
 public:
  explicit ReadBuffer(int fd) : fd_(fd) { setg(buffer_.data(), buffer_.data(), buffer_.data()); }
  int error() const { return error_; }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    ssize_t got = 0;
    do {
      got = ::read(fd_, buffer_.data(), buffer_.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) error_ = errno;
    if (got <= 0) return traits_type::eof();
    setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
    return traits_type::to_int_type(*gptr());
  }

  pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode) override {
    int whence = SEEK_SET;
    if (direction == std::ios_base::cur) {
      whence = SEEK_CUR;
      offset -= egptr() - gptr();  // the descriptor is ahead by what is buffered
    } else if (direction == std::ios_base::end) {
      whence = SEEK_END;
    }
    const off_t position = ::lseek(fd_, offset, whence);
    if (position < 0) return pos_type(off_type(-1));
    setg(buffer_.data(), buffer_.data(), buffer_.data());
    return pos_type(position);
  }

  pos_type seekpos(pos_type position, std::ios_base::openmode mode) override {
    return seekoff(off_type(position), std::ios_base::beg, mode);
  }

 private:
  int fd_;
  int error_ = 0;
  std::array<char, 1 << 16> buffer_{};
};

std::string openFailure(const std::string& path, int error) {
  return "Could not open \"" + path + "\": " + std::strerror(error) + ".";
}

}  // namespace

std::optional<std::string> saveDocumentFile(const std::string& path, const ProblemState& state) {
  if (const auto problem = documentProblem(state))
    return "Could not write \"" + path + "\": " + *problem + ".";
  return saveFileAtomically(path, [&state](std::ostream& out) {
    writeDocument(state, out);
    return static_cast<bool>(out);
  });
}

std::optional<std::string> openDocumentFile(const std::string& path, ProblemState& state) {
  // Non-blocking, so that a named pipe without a writer cannot hang the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return openFailure(path, errno);
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    return openFailure(path, error);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    if (S_ISDIR(info.st_mode)) return openFailure(path, EISDIR);
    // Devices and pipes can stream without end; documents are files.
    return "Could not open \"" + path + "\": not a regular file.";
  }
  auto buffer = std::make_unique<ReadBuffer>(fd);
  std::istream in(buffer.get());
  auto result = readDocument(in, state);
  if (result && buffer->error() != 0) result = openFailure(path, buffer->error());
  ::close(fd);
  return result;
}

}  // namespace quorlan
