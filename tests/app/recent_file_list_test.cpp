/*
 * Checks a bounded list of recent paths and the shortening of a path for display. The list is
 * compared whole after each step, so order counts as well as content. The shortening runs once per
 * table row, with a limit of 30 characters.
 */
#include "app/recent_file_list.h"

#include <gtest/gtest.h>

namespace quorlan {
namespace {

TEST(RecentFileList, NewestFirstEachPathOnceAtMostFour) {
  RecentFileList list(4);
  for (const char* path : {"/a.qlf", "/b.qlf", "/c.qlf", "/d.qlf", "/e.qlf"}) list.add(path);
  EXPECT_EQ(list.entries(), (std::vector<std::string>{"/e.qlf", "/d.qlf", "/c.qlf", "/b.qlf"}));
  // Adding a path already held moves it to the front; the other three keep their order and nothing
  // drops out.
  list.add("/c.qlf");
  EXPECT_EQ(list.entries(), (std::vector<std::string>{"/c.qlf", "/e.qlf", "/d.qlf", "/b.qlf"}));
  list.remove("/e.qlf");
  EXPECT_EQ(list.entries(), (std::vector<std::string>{"/c.qlf", "/d.qlf", "/b.qlf"}));
}

TEST(RecentFileList, AssignSkipsEmptyAndRepeatedEntries) {
  RecentFileList list(4);
  // The empty and the repeated entry take no place, so /e.qlf is the fifth distinct path and is
  // left out. The given order stays, where add would reverse it.
  list.assign({"/a.qlf", "", "/a.qlf", "/b.qlf", "/c.qlf", "/d.qlf", "/e.qlf"});
  EXPECT_EQ(list.entries(), (std::vector<std::string>{"/a.qlf", "/b.qlf", "/c.qlf", "/d.qlf"}));
}

struct AbbreviationCase {
  const char* path;
  const char* currentDir;
  const char* shown;
};
void PrintTo(const AbbreviationCase& c, std::ostream* os) { *os << c.path; }

class AbbreviatePathTest : public ::testing::TestWithParam<AbbreviationCase> {};

TEST_P(AbbreviatePathTest, FitsThirtyCharacters) {
  const AbbreviationCase& c = GetParam();
  // Leading folders give way first: with /projects kept, the wells.qlf row would take 36
  // characters, without it 27.
  const std::string shown = abbreviatePath(c.path, 30, c.currentDir);
  EXPECT_EQ(shown, c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, AbbreviatePathTest,
    ::testing::Values(
        AbbreviationCase{"/home/ann/a.qlf", "/tmp", "/home/ann/a.qlf"},
        AbbreviationCase{"/home/ann/work/a.qlf", "/home/ann/work", "a.qlf"},
        AbbreviationCase{"/home/ann/projects/2024/aquifer/wells.qlf", "/tmp", "/.../2024/aquifer/wells.qlf"},
        AbbreviationCase{"/home/ann/projects/2024/a-very-long-folder-name/w.qlf", "/tmp", "/.../w.qlf"},
        // The file name is never cut, even when it alone is too long.
        AbbreviationCase{"/home/ann/an-extremely-long-document-name.qlf", "/",
                         "an-extremely-long-document-name.qlf"},
        AbbreviationCase{"/home/ann/work/subfolder/deeper/still/case.qlf", "/home/ann/work",
                         ".../deeper/still/case.qlf"}));

}  // namespace
}  // namespace quorlan
