/*
 * Checks that saveFileAtomically replaces a file completely or leaves it as it was. An empty
 * result means saved, and a text names the file and the reason. The content is written beside the
 * target, synced and then renamed over it, and the failure cases break one of these steps by
 * passing a SaveSystemCalls with a single call replaced. Each fixture test starts with an old
 * doc.qlf in its own temporary folder, and listing that folder afterwards shows whether a
 * temporary file was left. The last tests meet a full and a read-only file system for real.
 */
#include "model/safe_save.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "document_test_support.h"

namespace quorlan {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TemporaryFolder;
using testing::writeFile;

const std::string kOld = "the previous document\n";

// Makes a writer that owns its content, so it can be kept in the table of cases. It reports
// success whatever the state of the stream, which leaves it to the save to notice a failed write.
std::function<bool(std::ostream&)> writing(std::string content) {
  return [content = std::move(content)](std::ostream& out) {
    out << content;
    return true;
  };
}

// The mask drops the file type and keeps the permission bits with setuid, setgid and sticky. stat
// follows links, so for a link this is the mode of its target.
mode_t modeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

// The umask can only be read by setting it, so it is 0 for a moment and then put back. No other
// thread should create files meanwhile.
mode_t currentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

class SafeSave : public ::testing::Test {
 protected:
  void SetUp() override { writeFile(target(), kOld); }
  fs::path target() const { return folder_ / "doc.qlf"; }

  TemporaryFolder folder_;
};

TEST_F(SafeSave, CreatesANewFileWithTheUsualPermissions) {
  const fs::path fresh = folder_ / "new.qlf";
  EXPECT_EQ(saveFileAtomically(fresh, writing("content")), std::nullopt);
  EXPECT_EQ(readFile(fresh), "content");
  // The mode is that of a file opened in the ordinary way. Temporary files are often created as
  // 0600, and a plain rename would hand that on to the new document.
  EXPECT_EQ(modeOf(fresh), 0666 & ~currentUmask());
  EXPECT_EQ(folder_.names(), (std::vector<std::string>{"doc.qlf", "new.qlf"}));
}

TEST_F(SafeSave, ReplacesTheTargetAndKeepsItsMode) {
  // With the common umask of 022 a new file gets 0644, so 0640 shows that the mode comes from the
  // old file and not from the umask.
  ASSERT_EQ(::chmod(target().c_str(), 0640), 0);
  EXPECT_EQ(saveFileAtomically(target(), writing("replaced")), std::nullopt);
  EXPECT_EQ(readFile(target()), "replaced");
  EXPECT_EQ(modeOf(target()), 0640u);
  EXPECT_EQ(folder_.names(), (std::vector<std::string>{"doc.qlf"}));
}

TEST_F(SafeSave, FollowsSymbolicLinksAndKeepsThem) {
  fs::create_directory(folder_ / "real");
  writeFile(folder_ / "real" / "doc.qlf", kOld);
  // The first link is relative and has to be resolved from the folder it lies in, not from the
  // working directory; the second leads to the first.
  fs::create_symlink("real/doc.qlf", folder_ / "relative.qlf");
  fs::create_symlink(folder_ / "relative.qlf", folder_ / "chained.qlf");

  // Renaming onto a link would replace the link itself, so the save must find the final file first
  // and work beside that one.
  EXPECT_EQ(saveFileAtomically(folder_ / "chained.qlf", writing("through two links")), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(folder_ / "chained.qlf"));
  EXPECT_TRUE(fs::is_symlink(folder_ / "relative.qlf"));
  EXPECT_EQ(readFile(folder_ / "real" / "doc.qlf"), "through two links");
  EXPECT_EQ(fs::directory_iterator(folder_ / "real")->path().filename(), "doc.qlf");
}

TEST_F(SafeSave, DanglingLinkCreatesItsTarget) {
  // The link's target does not exist yet, so resolving the link must not require that it does.
  fs::create_symlink("later.qlf", folder_ / "link.qlf");
  EXPECT_EQ(saveFileAtomically(folder_ / "link.qlf", writing("made")), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(folder_ / "link.qlf"));
  EXPECT_EQ(readFile(folder_ / "later.qlf"), "made");
}

TEST_F(SafeSave, LinkLoopIsRefused) {
  fs::create_symlink("b.qlf", folder_ / "a.qlf");
  fs::create_symlink("a.qlf", folder_ / "b.qlf");
  const auto result = saveFileAtomically(folder_ / "a.qlf", writing("x"));
  ASSERT_TRUE(result.has_value());
  EXPECT_NE(result->find("Too many levels of symbolic links"), std::string::npos) << *result;
}

// Each way a save can fail; the previous file must survive byte for byte and no
// temporary file may stay behind.
struct FailureCase {
  const char* name;
  std::string (*prepare)(const fs::path& folder);  // returns the path to save to
  std::function<bool(std::ostream&)> write;
  // Default members mean the system's own calls; a case replaces at most one of them.
  SaveSystemCalls calls;
  const char* reason;
};

// Takes the fixture along with the parameter, so the old document is in place before each case
// prepares its path.
class SafeSaveFailure : public SafeSave, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SafeSaveFailure, ReportsTheFileAndReasonAndKeepsTheOldFile) {
  const FailureCase& c = GetParam();
  const std::string path = c.prepare(folder_.path());
  // Listed after the preparation, which may itself add a folder or a pipe; whatever is new later
  // on was left by the save.
  const std::vector<std::string> before = folder_.names();

  const auto result = saveFileAtomically(path, c.write, c.calls);
  ASSERT_TRUE(result.has_value());
  EXPECT_NE(result->find("\"" + path + "\""), std::string::npos) << *result;
  EXPECT_NE(result->find(c.reason), std::string::npos) << *result;
  // Checked even when the case saves to another path, so a failed save may not touch its neighbour
  // either.
  EXPECT_EQ(readFile(target()), kOld);
  EXPECT_EQ(folder_.names(), before);
}

std::string existingTarget(const fs::path& folder) {
  return folder / "doc.qlf";
}

// A write that stops with a full disk after the first few bytes.
ssize_t fullAfterTenBytes(int fd, const void* data, size_t size) {
  if (size <= 10) return ::write(fd, data, size);
  if (::write(fd, data, 10) != 10) return -1;
  errno = ENOSPC;
  return -1;
}

// The calls left empty are the system's own.
SaveSystemCalls failingWrite() {
  SaveSystemCalls calls;
  calls.write = fullAfterTenBytes;
  return calls;
}
SaveSystemCalls stalledWrite() {
  SaveSystemCalls calls;
  // A write of 0 bytes sets no errno, and a loop that simply tried again would never end. The save
  // has to stop and report an input/output error by itself.
  calls.write = [](int, const void*, size_t) -> ssize_t { return 0; };
  return calls;
}
SaveSystemCalls failingSync() {
  SaveSystemCalls calls;
  // The failure comes when all the content has been written. The save must check this result too
  // and stop before the rename, since the data may not have reached the disk.
  calls.fsync = [](int) {
    errno = EIO;
    return -1;
  };
  return calls;
}
SaveSystemCalls failingRename() {
  SaveSystemCalls calls;
  calls.rename = [](const char*, const char*) {
    errno = EXDEV;
    return -1;
  };
  return calls;
}

// The pipe is refused for what it is; opening one for writing without a reader would normally
// block. The long content fails while it is being written, the short one when the buffer is
// flushed at the end. Exceptions from a writer may not escape: their text becomes the reason, and
// running out of memory gets the system's message.
INSTANTIATE_TEST_SUITE_P(
    SafeSave, SafeSaveFailure,
    ::testing::Values(
        FailureCase{"MissingFolder",
                    [](const fs::path& f) { return (f / "missing" / "doc.qlf").string(); },
                    writing("x"),
                    {},
                    "No such file or directory"},
        FailureCase{"DirectoryAsTarget",
                    [](const fs::path& f) {
                      fs::create_directory(f / "folder.qlf");
                      return (f / "folder.qlf").string();
                    },
                    writing("x"),
                    {},
                    "Is a directory"},
        FailureCase{"NotARegularFile",
                    [](const fs::path& f) {
                      ::mkfifo((f / "pipe.qlf").c_str(), 0644);
                      return (f / "pipe.qlf").string();
                    },
                    writing("x"),
                    {},
                    "not a regular file"},
        FailureCase{"WriterGivesUp",
                    existingTarget,
                    [](std::ostream& out) { return !(out << "half"); },
                    {},
                    "could not be written"},
        FailureCase{"StreamGoesBad",
                    existingTarget,
                    [](std::ostream& out) {
                      out << "half";
                      // The writer claims success although its stream is bad, so the save must
                      // look at the stream as well as the returned value.
                      out.setstate(std::ios_base::badbit);
                      return true;
                    },
                    {},
                    "could not be written"},
        FailureCase{"WriterThrows",
                    existingTarget,
                    [](std::ostream& out) -> bool {
                      out << "half";
                      throw std::runtime_error("grid list damaged");
                    },
                    {},
                    "grid list damaged"},
        FailureCase{"WriterRunsOutOfMemory",
                    existingTarget,
                    [](std::ostream&) -> bool { throw std::bad_alloc(); },
                    {},
                    "Cannot allocate memory"},
        FailureCase{"DiskFullDuringWrite", existingTarget, writing(std::string(200000, 'x')), failingWrite(),
                    "No space left on device"},
        FailureCase{"DiskFullAtTheLastFlush", existingTarget, writing("short content"), failingWrite(),
                    "No space left on device"},
        FailureCase{"WriteMakesNoProgress", existingTarget, writing("x"), stalledWrite(),
                    "Input/output error"},
        FailureCase{"SyncFails", existingTarget, writing("x"), failingSync(), "Input/output error"},
        FailureCase{"RenameFails", existingTarget, writing("x"), failingRename(),
                    "Invalid cross-device link"},
        FailureCase{
            "NoFileName", [](const fs::path&) { return std::string(); }, writing("x"), {}, "no file name"}),
    [](const auto& info) { return std::string(info.param.name); });

using SafeSaveDeathTest = SafeSave;

TEST_F(SafeSaveDeathTest, SaveKilledBeforeTheRenameLeavesTheOldFile) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  SaveSystemCalls killed;
  // _exit ends the process without unwinding or running destructors, so no cleanup code gets a
  // chance, much as when a process is killed.
  killed.rename = [](const char*, const char*) -> int { ::_exit(3); };
  EXPECT_EXIT(saveFileAtomically(target(), writing(std::string(100000, 'n')), killed),
              ::testing::ExitedWithCode(3), "");
  EXPECT_EQ(readFile(target()), kOld);
  // The killed save had written its complete content beside the target, never into it.
  for (const std::string& name : folder_.names()) {
    if (name != "doc.qlf") {
      EXPECT_EQ(fs::file_size(folder_ / name), 100000u) << name;
    }
  }
}

// A real small file system, where the machine allows mounting one.
class SafeSaveOnTmpfs : public ::testing::Test {
 protected:
  void SetUp() override {
    mountPoint_ = folder_ / "small";
    fs::create_directory(mountPoint_);
    // Mounting needs privileges that an ordinary user lacks; the test is then skipped, not failed.
    if (::mount("tmpfs", mountPoint_.c_str(), "tmpfs", 0, "size=64k") != 0)
      GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    // TearDown runs after a skipped SetUp as well, and this flag keeps it from unmounting what was
    // never mounted.
    mounted_ = true;
    writeFile(mountPoint_ / "doc.qlf", kOld);
  }
  void TearDown() override {
    // Members are destroyed after TearDown, so the mount is gone before folder_ is.
    if (mounted_) ::umount(mountPoint_.c_str());
  }

  TemporaryFolder folder_;
  fs::path mountPoint_;
  bool mounted_ = false;
};

TEST_F(SafeSaveOnTmpfs, FullFileSystemKeepsTheOldFile) {
  const fs::path target = mountPoint_ / "doc.qlf";
  // 200000 bytes cannot fit into the 64k of the mount, so the error comes from the kernel and not
  // from a replaced call.
  const auto result = saveFileAtomically(target, writing(std::string(200000, 'f')));
  ASSERT_TRUE(result.has_value());
  EXPECT_NE(result->find("No space left on device"), std::string::npos) << *result;
  EXPECT_EQ(readFile(target), kOld);
  EXPECT_EQ(std::distance(fs::directory_iterator(mountPoint_), fs::directory_iterator()), 1);
  // Room for a small save is still there: the failed one freed what it took.
  EXPECT_EQ(saveFileAtomically(target, writing("fits")), std::nullopt);
  EXPECT_EQ(readFile(target), "fits");
}

TEST_F(SafeSaveOnTmpfs, TargetThatMayNotBeWrittenIsRefused) {
  // Whoever may mount is usually root, and root passes over permission bits. A read-only mount
  // refuses root as well, which is why chmod would not do here.
  ASSERT_EQ(::mount("tmpfs", mountPoint_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
  const fs::path target = mountPoint_ / "doc.qlf";
  const auto result = saveFileAtomically(target, writing("x"));
  ASSERT_TRUE(result.has_value());
  EXPECT_NE(result->find("Read-only file system"), std::string::npos) << *result;
  EXPECT_EQ(readFile(target), kOld);
}

}  // namespace
}  // namespace quorlan
