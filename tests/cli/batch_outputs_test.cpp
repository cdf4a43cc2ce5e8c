/*
 * Checks how a batch plan turns into files: the picture's format and title come from paths, the
 * targets are checked before writing, and the outputs of a run appear together or not at all. The
 * write tests fill a BatchPlan with paths in a temporary folder, pass it to checkOutputTargets or
 * writeOutputFiles and then list or read the folder. Both functions return an error text on
 * failure and an empty optional on success, so EXPECT_FALSE on them means the call worked.
 */
#include "cli/batch_outputs.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <limits>

#include "support/calculated_start_problem.h"
#include "temporary_folder.h"

namespace quorlan::cli {
namespace {

using testing::readFile;
using testing::TemporaryFolder;
using testing::writeFile;

TEST(PictureFormatTest, ByExtensionInAnyCase) {
  EXPECT_EQ(pictureFormatOf("a.png"), PictureFormat::kPng);
  EXPECT_EQ(pictureFormatOf("dir.v2/A.SVG"), PictureFormat::kSvg);
  EXPECT_EQ(pictureFormatOf("a.Pdf"), PictureFormat::kPdf);
  EXPECT_EQ(pictureFormatOf("a.bmp"), PictureFormat::kBmp);
  EXPECT_EQ(pictureFormatOf("a.emf"), PictureFormat::kEmf);
  EXPECT_FALSE(pictureFormatOf("a.gif"));
  // Without a dot there is no extension, and in the next case the dot belongs to the folder, so
  // neither path has a format.
  EXPECT_FALSE(pictureFormatOf("png"));
  EXPECT_FALSE(pictureFormatOf("dir.png/picture"));
}

TEST(PictureTitleTest, IsTheOpenedFilesNameWithoutFolderAndExtension) {
  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {std::nullopt, ""},                      // nothing opened: "Untitled"
      {"case.qlf", "case"},                    //
      {"/data/run 2/Case.v2.qlf", "Case.v2"},  // only the last extension goes
      {"dir.v2/case", "case"},                 // a dot in a folder is no extension
      {".qlf", ".qlf"},                        // a name that is all extension keeps it
  };
  for (const auto& [open, title] : cases) {
    BatchPlan plan;
    plan.openPath = open;
    EXPECT_EQ(pictureTitleOf(plan), title) << open.value_or("(none)");
  }
}

TEST(BatchOutputsTest, AnOutputThatFailsLeavesEveryTargetAsItWas) {
  TemporaryFolder folder;
  writeFile(folder.file("grid.csv"), "old grid");
  // A state the document writer refuses: the grid and report could be written,
  // the document cannot, so none of them may appear.
  ProblemState state;
  state.result.headMax = std::numeric_limits<float>::quiet_NaN();
  BatchPlan plan;
  plan.gridPath = folder.file("grid.csv");
  plan.savePath = folder.file("new.qlf");
  plan.reportPath = folder.file("new.rep");
  ASSERT_FALSE(checkOutputTargets(plan));
  const std::optional<std::string> error = writeOutputFiles(plan, state);
  ASSERT_TRUE(error);
  // The message has to name the path the user gave, not an intermediate one with .staged in it.
  EXPECT_NE(error->find(folder.file("new.qlf")), std::string::npos) << *error;
  EXPECT_EQ(error->find(".staged"), std::string::npos) << *error;
  EXPECT_EQ(readFile(folder.file("grid.csv")), "old grid");
  EXPECT_EQ(folder.names(), std::vector<std::string>{"grid.csv"});

  // Only the NaN is replaced; the same plan now succeeds, so the earlier failure left nothing
  // behind that blocks a second run.
  state.result.headMax = 1.0f;
  ASSERT_FALSE(writeOutputFiles(plan, state));
  EXPECT_NE(readFile(folder.file("grid.csv")), "old grid");
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"grid.csv", "new.qlf", "new.rep"}));
}

TEST(BatchOutputsTest, TargetCheckLeavesNoFileBehind) {
  TemporaryFolder folder;
  BatchPlan plan;
  plan.gridPath = folder.file("grid.csv");
  plan.contoursPath = folder.file("c.geojson");
  EXPECT_FALSE(checkOutputTargets(plan));
  EXPECT_TRUE(folder.names().empty());
  // This folder does not exist, so the check fails on one target while the other two are still
  // good; those must not be left behind either.
  plan.reportPath = folder.file("missing/r.rep");
  const std::optional<std::string> error = checkOutputTargets(plan);
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("missing/r.rep"), std::string::npos);
  EXPECT_TRUE(folder.names().empty());
}

}  // namespace
}  // namespace quorlan::cli

namespace quorlan::cli {
namespace {

// Ctrl-C during a picture: the drawing stops at its next contour piece and no
// file of the run is written, whatever the picture's format.
TEST(BatchOutputsTest, ACancelledPictureWritesNothing) {
  // QGuiApplication keeps references to argc and argv, so both must live as long as the
  // application, hence static. Qt allows one application object at a time, so an existing one is
  // reused.
  static int argc = 1;
  static char name[] = "cli_tests";
  static char* argv[] = {name, nullptr};
  if (QGuiApplication::instance() == nullptr) static QGuiApplication application(argc, argv);
  const ProblemState state = quorlan::testing::calculated(0);
  for (const char* type : {"png", "svg", "pdf", "bmp", "emf"}) {
    TemporaryFolder folder;
    BatchPlan plan;
    // The grid does not depend on the picture, so its absence after the cancel shows that the
    // whole run is withheld.
    plan.gridPath = folder.file("grid.csv");
    plan.picturePath = folder.file(std::string("p.") + type);
    std::atomic<bool> cancel{true};
    EXPECT_EQ(writeOutputFiles(plan, state, nullptr, nullptr, nullptr, nullptr, &cancel), std::string(kPictureCancelled))
        << type;
    EXPECT_TRUE(folder.names().empty()) << type;
    cancel = false;
    EXPECT_FALSE(writeOutputFiles(plan, state, nullptr, nullptr, nullptr, nullptr, &cancel)) << type;
    EXPECT_EQ(folder.names().size(), 2u) << type;
  }
}

}  // namespace
}  // namespace quorlan::cli
