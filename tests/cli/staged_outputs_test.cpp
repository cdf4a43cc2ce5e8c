/*
 * Checks that StagedOutputs replaces a set of output files together. A target is first added,
 * which either reserves a staging path or returns an error; the caller writes to that path, and
 * commit then moves the staged files onto their targets. Both add and commit return an empty
 * optional on success. Without a commit, the staging files are gone when the object's life ends
 * and the targets are unchanged.
 */
#include "cli/staged_outputs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "temporary_folder.h"

namespace quorlan::cli {
namespace {

using testing::readFile;
using testing::TemporaryFolder;
using testing::writeFile;

// The folder belongs to the fixture, so it outlives each StagedOutputs local to a test body, and
// staging files can be removed while it still exists.
class StagedOutputsTest : public ::testing::Test {
 protected:
  TemporaryFolder folder;
};

TEST_F(StagedOutputsTest, TargetsChangeOnlyOnCommit) {
  const std::string a = folder.file("a.csv");
  const std::string b = folder.file("b.png");
  writeFile(a, "old a");
  {
    StagedOutputs staged;
    ASSERT_FALSE(staged.add(a));
    ASSERT_FALSE(staged.add(b));
    // The staging path keeps the target's extension, so a writer that picks its format by
    // extension still picks the right one.
    EXPECT_EQ(staged.stagingPath(b).substr(staged.stagingPath(b).size() - 4), ".png");
    writeFile(staged.stagingPath(a), "new a");
    writeFile(staged.stagingPath(b), "new b");
    EXPECT_EQ(readFile(a), "old a");
    EXPECT_FALSE(std::filesystem::exists(b));
    ASSERT_FALSE(staged.commit());
  }
  EXPECT_EQ(readFile(a), "new a");
  EXPECT_EQ(readFile(b), "new b");
  // The exact list of names also shows that no staging file is left beside the targets.
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"a.csv", "b.png"}));
}

TEST_F(StagedOutputsTest, WithoutCommitNothingChangesAndNothingIsLeft) {
  const std::string a = folder.file("a.csv");
  writeFile(a, "old a");
  {
    StagedOutputs staged;
    ASSERT_FALSE(staged.add(a));
    // This target is never written, yet it too must leave nothing behind.
    ASSERT_FALSE(staged.add(folder.file("b.csv")));
    writeFile(staged.stagingPath(a), "new a");
  }
  EXPECT_EQ(readFile(a), "old a");
  EXPECT_EQ(folder.names(), std::vector<std::string>{"a.csv"});
}

TEST_F(StagedOutputsTest, ATargetThatCannotBeReplacedAtCommitChangesNoTarget) {
  const std::string a = folder.file("a.csv"), b = folder.file("b.rep");
  writeFile(a, "old a");
  StagedOutputs staged;
  ASSERT_FALSE(staged.add(a));
  ASSERT_FALSE(staged.add(b));
  writeFile(staged.stagingPath(a), "new a");
  std::filesystem::create_directory(b);  // appeared while the outputs were written
  // The target a was added first and could have been replaced, but b is found to be a directory
  // before any rename, so a keeps its old text.
  EXPECT_EQ(staged.commit(), "Could not write \"" + b + "\": Is a directory.");
  EXPECT_EQ(readFile(a), "old a");
}

TEST_F(StagedOutputsTest, ARenameThatStillFailsSaysWhichTargetsWereWritten) {
  const std::string a = folder.file("a.csv"), b = folder.file("b.csv"), c = folder.file("c.rep");
  StagedOutputs staged;
  for (const std::string& target : {a, b, c}) ASSERT_FALSE(staged.add(target));
  writeFile(staged.stagingPath(a), "new a");
  writeFile(staged.stagingPath(b), "new b");
  // Removed by someone else before the rename: nothing a check beforehand sees.
  std::filesystem::remove(staged.stagingPath(c));
  // Renames run in the order of adding, so a and b are already replaced when c fails. They are not
  // rolled back; the message names them instead.
  EXPECT_EQ(staged.commit(), "Could not write \"" + c + "\": No such file or directory. Written already: \"" +
                                 a + "\", \"" + b + "\".");
  EXPECT_EQ(readFile(a), "new a");
  EXPECT_EQ(readFile(b), "new b");
}

TEST_F(StagedOutputsTest, RefusesTargetsThatCannotBeWritten) {
  std::filesystem::create_directory(folder.file("dir"));
  std::filesystem::create_directory(folder.file("file-as-folder"));
  writeFile(folder.file("plain"), "x");
  const std::vector<std::pair<std::string, std::string>> cases{
      {folder.file("dir"), "Is a directory"},
      {folder.file("missing/a.csv"), "No such file or directory"},
      {folder.file("plain/a.csv"), "Not a directory"},
      {"", "no file name"},
  };
  for (const auto& [target, reason] : cases) {
    StagedOutputs staged;
    const std::optional<std::string> error = staged.add(target);
    ASSERT_TRUE(error) << target;
    EXPECT_NE(error->find("\"" + target + "\""), std::string::npos) << *error;
    EXPECT_NE(error->find(reason), std::string::npos) << *error;
  }
  // A refused add leaves no staging file: only the three entries made above remain.
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"dir", "file-as-folder", "plain"}));
}

TEST_F(StagedOutputsTest, ALinkKeepsPointingAtTheReplacedFile) {
  std::filesystem::create_directory(folder.file("real"));
  const std::string real = folder.file("real/data.csv");
  writeFile(real, "old");
  // The link's text is relative to the link's own folder, so the target has to be resolved from
  // there, not from the working directory.
  std::filesystem::create_symlink("real/data.csv", folder.file("link.csv"));
  StagedOutputs staged;
  ASSERT_FALSE(staged.add(folder.file("link.csv")));
  writeFile(staged.stagingPath(folder.file("link.csv")), "new");
  ASSERT_FALSE(staged.commit());
  // A rename onto the link's own path would have put a plain file in its place and left
  // real/data.csv old.
  EXPECT_TRUE(std::filesystem::is_symlink(folder.file("link.csv")));
  EXPECT_EQ(readFile(real), "new");
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"link.csv", "real"}));
}

TEST_F(StagedOutputsTest, OneFileNamedTwiceIsRefused) {
  writeFile(folder.file("real.csv"), "old");
  std::filesystem::create_symlink("real.csv", folder.file("link.csv"));
  StagedOutputs staged;
  ASSERT_FALSE(staged.add(folder.file("real.csv")));
  // The link leads to the file already added, so the two names would compete for one target; the
  // detour through "/./" below is likewise recognised as the same file.
  const std::optional<std::string> error = staged.add(folder.file("link.csv"));
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("named twice"), std::string::npos) << *error;
  EXPECT_TRUE(staged.add(folder.path().string() + "/./real.csv"));
}

TEST_F(StagedOutputsTest, AReplacedFileKeepsItsPermissions) {
  const std::string a = folder.file("a.csv");
  writeFile(a, "old");
  ::chmod(a.c_str(), 0640);
  StagedOutputs staged;
  ASSERT_FALSE(staged.add(a));
  writeFile(staged.stagingPath(a), "new");
  ASSERT_FALSE(staged.commit());
  struct stat info {};
  ASSERT_EQ(::stat(a.c_str(), &info), 0);
  // The mask drops the file type bits from st_mode and leaves the permission bits. A rename brings
  // the staged file's own mode along, so the old 0640 has to be carried over to it.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(StagedOutputsTest, WriterMessagesNameTheTarget) {
  const std::string a = folder.file("a.csv");
  StagedOutputs staged;
  ASSERT_FALSE(staged.add(a));
  // A writer knows only the staging path and names it in its error; explain puts the target's name
  // there and keeps the reason.
  const std::string message = "Could not write \"" + staged.stagingPath(a) + "\": No space left on device.";
  EXPECT_EQ(staged.explain(a, message), "Could not write \"" + a + "\": No space left on device.");
}

}  // namespace
}  // namespace quorlan::cli
