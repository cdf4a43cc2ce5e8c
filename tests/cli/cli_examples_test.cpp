// The worked examples through the batch command: --list-examples, --example, and a
// copy of the command that finds the examples laid out beside it as a package does.
#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>
#include <sstream>

#include "cli_process.h"
#include "model/document_file.h"
#include "temporary_folder.h"

namespace quorlan::cli {
namespace {

namespace fs = std::filesystem;
using testing::CliResult;
using testing::readFile;
using testing::runCli;
using testing::TemporaryFolder;

// Order counts as much as spelling here. The listing test compares this vector with the printed
// names by ==, so an example added, dropped or moved in the program needs the same edit in this
// list.
const std::vector<std::string> kExampleNames{"toth-local",
                                             "toth-regional",
                                             "single-slope",
                                             "layered-middle",
                                             "layered-bottom",
                                             "section-toth-anisotropic",
                                             "section-two-layers",
                                             "section-decay-profile",
                                             "well-capture",
                                             "doublet",
                                             "two-wells"};

// Holds the examples as the build wrote them. The tests read each NAME.txt description from here
// and copy the whole directory to imitate an installed layout.
const fs::path kBuildExamples = fs::path(QUORLAN_BINARY_DIR) / "share/quorlan/examples";

// Takes the program's path, where runCli is tied to the built command, and leaves the environment
// as the test has it. The arguments go over as a list with no shell between, so blanks in them
// need no quoting.
CliResult runProgram(const std::string& program, const std::vector<std::string>& arguments) {
  QProcess process;
  QStringList list;
  for (const std::string& argument : arguments) list << QString::fromStdString(argument);
  process.start(QString::fromStdString(program), list);
  CliResult result;
  // A program that cannot start or runs past 60 seconds gives false here, and the caller sees the
  // default exit code of -1 with empty output. QProcess kills a child still running when it is
  // destroyed.
  if (!process.waitForFinished(60000)) return result;
  result.exitCode = process.exitCode();
  result.out = process.readAllStandardOutput().toStdString();
  result.err = process.readAllStandardError().toStdString();
  return result;
}

TEST(CliExamplesTest, ListsEveryExampleWithItsSummaryInMenuOrder) {
  const CliResult result = runCli({"--list-examples"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  std::istringstream lines(result.out);
  std::vector<std::string> names;
  for (std::string line; std::getline(lines, line);) {
    const size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    // The difference counts the tab itself, so more than 20 means a summary of at least 20
    // characters.
    EXPECT_GT(line.size() - tab, 20u) << "a summary that says something: " << line;
    EXPECT_EQ(line.find('\t', tab + 1), std::string::npos) << line;
    names.push_back(line.substr(0, tab));
  }
  EXPECT_EQ(names, kExampleNames);
}

TEST(CliExamplesTest, EachExampleIsAStoredCalculationWithADescription) {
  TemporaryFolder folder;
  for (const std::string& name : kExampleNames) {
    SCOPED_TRACE(name);
    const std::string stored = folder.file(name + "-stored.qlf"), fresh = folder.file(name + "-fresh.qlf");
    // Both runs save the same example under different names, the first with the calculation
    // switched off, so that the two documents can be compared byte for byte.
    ASSERT_EQ(runCli({"--example", name, "--no-calculate", "--save", stored}).exitCode, 0);
    ASSERT_EQ(runCli({"--example", name, "--save", fresh}).exitCode, 0);
    // Recalculating the example gives back the document the build wrote.
    EXPECT_EQ(readFile(stored), readFile(fresh));
    ProblemState state;
    ASSERT_EQ(openDocumentFile(stored, state), std::nullopt);
    // This document was saved without calculating, so both flags being on shows that the example
    // was stored together with its results.
    EXPECT_TRUE(state.display.headReady.isOn() && state.display.psiReady.isOn());
    const std::string description = readFile((kBuildExamples / (name + ".txt")).string());
    const size_t firstLineEnd = description.find('\n');
    ASSERT_NE(firstLineEnd, std::string::npos);
    // The first line is left out of the measure. The difference includes its newline, so at least
    // 100 characters must follow.
    EXPECT_GT(description.size() - firstLineEnd, 100u) << "what to look at and what it teaches";
  }
}

TEST(CliExamplesTest, AnUnknownExampleNamesTheKnownOnes) {
  // 'toth' is the beginning of two known names, so this also shows that a shortened name is
  // refused and not completed.
  const CliResult result = runCli({"--example", "toth", "--summary"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("--example: no example 'toth' (examples: toth-local, toth-regional,"),
            std::string::npos)
      << result.err;
}

TEST(CliExamplesTest, ACopyOfTheCommandFindsTheExamplesLaidOutBesideIt) {
  TemporaryFolder folder;
  const fs::path bin = folder.path() / "usr/bin";
  fs::create_directories(bin);
  fs::copy_file(QUORLAN_CLI_PATH, bin / "quorlan-cli");
  const std::string copy = (bin / "quorlan-cli").string();

  // This run must come before the examples are copied in, because it needs the same copy with
  // nothing laid out beside it.
  const CliResult missing = runProgram(copy, {"--list-examples"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.err.find("no worked examples are installed beside this program"), std::string::npos)
      << missing.err;

  fs::create_directories(folder.path() / "usr/share/quorlan");
  // Without the recursive option fs::copy creates the target directory and copies the files
  // directly inside it, which is why just its parent is made beforehand.
  fs::copy(kBuildExamples, folder.path() / "usr/share/quorlan/examples");
  const CliResult listed = runProgram(copy, {"--list-examples"});
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_EQ(listed.out, runCli({"--list-examples"}).out);
  const CliResult opened = runProgram(copy, {"--example", "doublet", "--no-calculate", "--summary"});
  EXPECT_EQ(opened.exitCode, 0) << opened.err;
  // The summary is searched as plain text, so the match depends on there being no blank after the
  // colon.
  EXPECT_NE(opened.out.find("\"problemType\":3"), std::string::npos);
}

}  // namespace
}  // namespace quorlan::cli
