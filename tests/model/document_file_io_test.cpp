/*
 * Saves and opens documents through real files in a temporary folder, checking both the state and
 * what is left on disk. A successful open of a document replaces the given state; a failed one
 * must leave it alone, so the tests copy open_ first and compare afterwards. Damaged contents give
 * the fixed kUnexpectedFileFormat, while file-system errors give a message with the path and the
 * reason.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "document_test_support.h"
#include "model/document_file.h"

namespace quorlan {
namespace {

namespace fs = std::filesystem;
using testing::documentBytes;
using testing::readFile;
using testing::TemporaryFolder;
using testing::writeFile;

// GoogleTest builds a new fixture for each test, so changes to open_ or to the folder do not reach
// the next one.
class DocumentFileOnDisk : public ::testing::Test {
 protected:
  TemporaryFolder folder_;
  ProblemState open_ = testing::smallFilledState();  // the problem open in the program
};

TEST_F(DocumentFileOnDisk, SavesTheDocumentBytesAndOpensThemAgain) {
  const fs::path path = folder_ / "problem.qlf";
  ASSERT_EQ(saveDocumentFile(path, open_), std::nullopt);
  EXPECT_EQ(readFile(path), documentBytes(open_));

  ProblemState opened;
  ASSERT_EQ(openDocumentFile(path, opened), std::nullopt);
  EXPECT_EQ(opened, open_);
}

TEST_F(DocumentFileOnDisk, LargeDocumentSurvivesTheBufferedReadAndWrite) {
  ProblemState large;
  resizeGrids(large, 301, 201);  // about 2.6 MB of records, many buffers long
  // Each node gets its own value, so a block lost or repeated at a buffer border shows. The values
  // stay below 60501 and come back exactly from eight digits.
  for (size_t k = 0; k < large.result.headGrid.size(); ++k) large.result.headGrid[k] = static_cast<float>(k);
  const fs::path path = folder_ / "large.qlf";
  ASSERT_EQ(saveDocumentFile(path, large), std::nullopt);
  ProblemState opened;
  ASSERT_EQ(openDocumentFile(path, opened), std::nullopt);
  EXPECT_EQ(opened, large);
}

TEST_F(DocumentFileOnDisk, EmptyFileOpensAndChangesNothing) {
  writeFile(folder_ / "empty.qlf", "");
  const ProblemState before = open_;
  EXPECT_EQ(openDocumentFile(folder_ / "empty.qlf", open_), std::nullopt);
  EXPECT_EQ(open_, before);
}

TEST_F(DocumentFileOnDisk, DamagedFileIsAnUnexpectedFormatAndChangesNothing) {
  const std::string bytes = documentBytes(ProblemState{});
  // The last record is a 22-byte real, so this leaves its length byte announcing 21 characters
  // with 16 present.
  writeFile(folder_ / "cut.qlf", bytes.substr(0, bytes.size() - 5));
  const ProblemState before = open_;
  EXPECT_EQ(openDocumentFile(folder_ / "cut.qlf", open_), std::optional<std::string>(kUnexpectedFileFormat));
  EXPECT_EQ(open_, before);
}

TEST_F(DocumentFileOnDisk, UnreadableFilesNameThePathAndTheReason) {
  fs::create_directory(folder_ / "folder.qlf");
  // Opening a pipe for reading normally blocks until a writer appears, so the reader must find out
  // what the path is without waiting.
  ASSERT_EQ(::mkfifo((folder_ / "pipe.qlf").c_str(), 0644), 0);
  const std::pair<fs::path, const char*> cases[] = {
      {folder_ / "pipe.qlf", "not a regular file"},  // and no hang waiting for a writer
      {"/dev/zero", "not a regular file"},
      {folder_ / "missing.qlf", "No such file or directory"},
      {folder_ / "folder.qlf", "Is a directory"},
      {folder_ / "no" / "such" / "folder.qlf", "No such file or directory"},
  };
  const ProblemState before = open_;
  for (const auto& [path, reason] : cases) {
    const auto result = openDocumentFile(path, open_);
    ASSERT_TRUE(result.has_value()) << path;
    EXPECT_NE(result->find("\"" + path.string() + "\""), std::string::npos) << *result;
    EXPECT_NE(result->find(reason), std::string::npos) << *result;
    EXPECT_EQ(open_, before);
  }
}

TEST_F(DocumentFileOnDisk, StateThatWouldNotReopenIsNotSaved) {
  const fs::path path = folder_ / "problem.qlf";
  writeFile(path, "previous");
  // A document needs at least one segment, so the reader would refuse this one.
  open_.problem.segments.clear();
  const auto result = saveDocumentFile(path, open_);
  ASSERT_TRUE(result.has_value());
  EXPECT_NE(result->find(path.string()), std::string::npos) << *result;
  EXPECT_NE(result->find("segment count 0"), std::string::npos) << *result;
  EXPECT_EQ(readFile(path), "previous");
  // No temporary or partly written file may stay beside the old document.
  EXPECT_EQ(folder_.names(), std::vector<std::string>{"problem.qlf"});
}

TEST_F(DocumentFileOnDisk, FailedSaveKeepsTheOldDocument) {
  // The parent folder does not exist, and the save must not create it.
  const fs::path path = folder_ / "missing" / "problem.qlf";
  const auto result = saveDocumentFile(path, open_);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, "Could not write \"" + path.string() + "\": No such file or directory.");
  EXPECT_TRUE(folder_.names().empty());
}

}  // namespace
}  // namespace quorlan
