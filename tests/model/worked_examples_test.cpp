/*
 * Checks how the folder of worked examples is found from an executable's folder, and how its
 * catalogue is read. The fixture gives each test an empty temporary tree; a test writes the files
 * it needs there and passes paths inside it to the functions. An index names the examples in
 * order, and each of them needs a document and a text, whose first line is the summary and whose
 * rest is the description. The last test uses no tree and asks for the folder of the running test
 * program.
 */
#include "model/worked_examples.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace quorlan {
namespace {

namespace fs = std::filesystem;

class WorkedExamplesTest : public ::testing::Test {
 protected:
  WorkedExamplesTest() {
    // Process number and random number together keep test programs that run at the same time out
    // of each other's folders.
    std::random_device seed;
    root = fs::temp_directory_path() /
           ("quorlan-examples-" + std::to_string(::getpid()) + "-" + std::to_string(seed()));
    fs::create_directories(root);
  }
  ~WorkedExamplesTest() override { fs::remove_all(root); }

  void write(const fs::path& relative, const std::string& text) {
    fs::create_directories((root / relative).parent_path());
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the test reads it. Binary mode keeps the "\r\n" of the index as written.
    std::ofstream(root / relative, std::ios::binary) << text;
  }
  std::string at(const std::string& relative) const { return (root / relative).lexically_normal().string(); }

  fs::path root;
};

TEST_F(WorkedExamplesTest, TheFolderBesideAnInstalledExecutableComesBeforeTheBuildTreesOne) {
  EXPECT_EQ(findExampleFolder(at("usr/bin")), std::nullopt);
  write("build/share/quorlan/examples/index", "");
  // Neither usr/bin nor build/src/cli is ever created, so the answer must come from the path's
  // text. One level up from build/src/cli gives build/src/share, two levels up build/share; the
  // nearer one wins once it exists.
  EXPECT_EQ(findExampleFolder(at("build/src/cli")), at("build/share/quorlan/examples"));
  write("build/src/share/quorlan/examples/index", "");
  EXPECT_EQ(findExampleFolder(at("build/src/cli")), at("build/src/share/quorlan/examples"));
  write("usr/share/quorlan/examples/index", "a\n");
  EXPECT_EQ(findExampleFolder(at("usr/bin")), at("usr/share/quorlan/examples"));
  EXPECT_EQ(findExampleFolder(""), std::nullopt);
}

TEST_F(WorkedExamplesTest, CatalogueFollowsTheIndexAndSkipsWhatIsMissingOrNotAPlainName) {
  write("ex/index", "second\r\n  first \n\nmissing-text\n../escape\nsecond\nno-document\n");
  for (const char* name : {"first", "second", "missing-text"}) write(std::string("ex/") + name + ".qlf", "");
  write("ex/first.txt", "First summary\n\nWhat to look at.\nMore.\n\n");
  write("ex/second.txt", "Second summary\r\n\r\nLine one.\r\n");
  write("ex/no-document.txt", "No document\n");
  // Both files of ../escape exist, so nothing but its name can keep it out of the catalogue.
  write("escape.qlf", "");
  write("escape.txt", "Outside\n");

  const std::vector<WorkedExample> examples = readExampleCatalogue(at("ex"));
  // Of six names two remain: missing-text lacks its text, no-document its document, ../escape is
  // not a plain name and the second "second" is a repeat.
  ASSERT_EQ(examples.size(), 2u);
  EXPECT_EQ(examples[0].name, "second");
  EXPECT_EQ(examples[0].summary, "Second summary");
  EXPECT_EQ(examples[0].description, "Line one.");
  EXPECT_EQ(examples[1].name, "first");
  EXPECT_EQ(examples[1].summary, "First summary");
  EXPECT_EQ(examples[1].description, "What to look at.\nMore.");
  EXPECT_EQ(examples[1].documentPath, at("ex/first.qlf"));
  // The result points into the vector passed in, so it is valid only as long as that vector is
  // unchanged.
  EXPECT_EQ(findExample(examples, "first"), &examples[1]);
  EXPECT_EQ(findExample(examples, "third"), nullptr);
}

TEST_F(WorkedExamplesTest, AFolderWithoutAnIndexHasNoExamples) {
  write("ex/a.qlf", "");
  write("ex/a.txt", "A\n");
  EXPECT_TRUE(readExampleCatalogue(at("ex")).empty());
  EXPECT_TRUE(readExampleCatalogue(at("nowhere")).empty());
}

TEST(RunningExecutableFolder, IsTheFolderOfThisTest) {
  const std::string folder = runningExecutableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(fs::path(folder).is_absolute());
}

}  // namespace
}  // namespace quorlan
