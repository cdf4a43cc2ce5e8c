// The names a save's temporary and staging files have, told apart from the user's
// own files, and found beside a path.
#include "model/leftover_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "model/safe_save.h"

namespace quorlan {
namespace {

TEST(LeftoverFiles, AreTheTemporaryAndStagingFilesOfTheirTargetOnly) {
  struct Case {
    const char* name;
    bool leftover;
  };
  const Case cases[] = {
      {".a.qlf.123.tmp", true},
      {".a.qlf.7.staged.qlf", true},
      {"..a.qlf.7.staged.qlf.99.tmp", true},
      {"a.qlf", false},
      {".a.qlf", false},
      {".a.qlf..tmp", false},          // no number
      {".a.qlf.12x.tmp", false},       // not only digits
      {".a.qlf.7.staged.rep", false},  // another extension than the target's
      {".b.qlf.123.tmp", false},       // another target
      {".xa.qlf.123.tmp", false},
      {"..a.qlf.7.staged.qlf.tmp", false},  // the staging file's temporary without its number
      {"..a.qlf.123.tmp.5.tmp", false},     // the temporary of a temporary is no one's
      {".a.qlf.123.tmp.bak", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isLeftoverOf(c.name, "a.qlf"), c.leftover) << c.name;
  // A target without an extension stages without one.
  EXPECT_TRUE(isLeftoverOf(".grid.5.staged", "grid"));
  EXPECT_FALSE(isLeftoverOf(".grid.5.staged.csv", "grid"));
}

TEST(LeftoverFiles, AreFoundBesideTheirTargetAndNotAfterASave) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("quorlan-leftovers-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string target = (folder / "a.rep").string();
  for (const char* name : {"a.rep", ".a.rep.1.tmp", ".a.rep.2.staged.rep", "..a.rep.2.staged.rep.3.tmp",
                           "b.rep", ".b.rep.1.tmp"})
    std::ofstream(folder / name) << "x";
  EXPECT_EQ(leftoverFilesBeside(target),
            (std::vector<std::string>{(folder / "..a.rep.2.staged.rep.3.tmp").string(),
                                      (folder / ".a.rep.1.tmp").string(),
                                      (folder / ".a.rep.2.staged.rep").string()}));
  for (const std::string& path : leftoverFilesBeside(target)) std::filesystem::remove(path);
  // A save that succeeded or failed leaves none of its own.
  EXPECT_FALSE(saveFileAtomically(target, [](std::ostream& out) { return static_cast<bool>(out << "y"); }));
  EXPECT_TRUE(saveFileAtomically(target, [](std::ostream&) { return false; }));
  EXPECT_EQ(leftoverFilesBeside(target), std::vector<std::string>{});
  EXPECT_EQ(leftoverFilesBeside((folder / "missing" / "a.rep").string()), std::vector<std::string>{});
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace quorlan
