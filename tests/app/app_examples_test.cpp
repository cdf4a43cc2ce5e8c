// File > Examples and the desktop registration beside an installed package.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>

#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/quorlan_doc.h"
#include "app_test_support.h"
#include "model/document_file.h"

namespace quorlan {
namespace {

using testing::AppHarness;
using testing::TemporaryHome;

// Two examples laid out below prefix/share as a package installs them; the
// program runs as prefix/bin/quorlan.
class ExamplesMenuTest : public ::testing::Test {
 protected:
  // The example files must exist and programPath must be set before start(), since start() hands
  // that path to InitInstance and the examples are looked for beside it. wide.qlf is read back
  // into wideState first, so the tests compare with what the document reader yields.
  void SetUp() override {
    const QString folder = "prefix/share/quorlan/examples/";
    home.writeFile(folder + "index", "wide\nsmall\n");
    home.writeFile(folder + "wide.txt", "Wide & flat plan\n\nLook at the edges.\n");
    home.writeFile(folder + "small.txt", "A small plan\n\nLook at the wells.\nThey are close.\n");
    const QString wide = testing::writeCalculatedDocument(home, folder + "wide.qlf", 4000.0f);
    testing::writeCalculatedDocument(home, folder + "small.qlf", 300.0f);
    ASSERT_EQ(openDocumentFile(wide.toStdString(), wideState), std::nullopt);
    harness.programPath = home.path("prefix/bin/quorlan");
    ASSERT_EQ(harness.start(), std::nullopt);
  }
  CMainFrame& frame() { return *harness.app->mainFrame(); }

  // home is declared before harness because the harness takes it in its constructor. It is also
  // destroyed last, so the XDG variables still point at the temporary folders while the
  // application is torn down.
  TemporaryHome home;
  AppHarness harness{home};
  ProblemState wideState;
};

// The index names wide before small, so an alphabetical listing would fail here. Qt takes a single
// "&" in an action's text as a mnemonic mark, hence "Wide & flat plan" has to arrive as "Wide &&
// flat plan".
TEST_F(ExamplesMenuTest, ListsTheSummariesInIndexOrderInASubmenuAboveExit) {
  QStringList texts;
  for (QAction* item : frame().examplesMenu()->actions()) texts << item->text();
  EXPECT_EQ(texts, (QStringList{"Wide && flat plan", "A small plan"}));
  const QList<QAction*> file = frame().recentFileMenu()->actions();
  // Guards the file.size() - 2 index below.
  ASSERT_GE(file.size(), 2);
  EXPECT_EQ(file.last(), frame().action(command::kAppExit));
  EXPECT_EQ(file[file.size() - 2], frame().examplesMenu()->menuAction());
}

TEST_F(ExamplesMenuTest, OpeningAnExampleShowsItUntitledWithItsDescription) {
  const auto recentBefore = harness.app->recentFiles().entries();
  frame().examplesMenu()->actions()[0]->trigger();

  EXPECT_EQ(harness.app->state(), wideState);
  EXPECT_EQ(harness.app->document()->title(), "wide");
  EXPECT_TRUE(harness.app->document()->path().isEmpty());
  EXPECT_EQ(harness.app->recentFiles().entries(), recentBefore);
  ASSERT_EQ(harness.dialogs.messages.size(), 1u);
  EXPECT_EQ(harness.dialogs.messages[0].icon, QMessageBox::Information);
  // The message is the whole wide.txt, title line included, without the newline that ends the
  // file.
  EXPECT_EQ(harness.dialogs.messages[0].text, "Wide & flat plan\n\nLook at the edges.");

  // Save asks where to keep it rather than writing over the installed example.
  harness.app->document()->files().OnFileSave();
  EXPECT_EQ(harness.dialogs.saveRequests.size(), 1u);
}

TEST_F(ExamplesMenuTest, ABrokenExampleSaysSoAndChangesNothing) {
  // The hex escape ends before "x", which is no hex digit, so the file holds four bytes. It
  // replaces small.qlf after SetUp has started the program; small is the second index entry, hence
  // action 1 below.
  home.writeFile("prefix/share/quorlan/examples/small.qlf", "\x03xyz");
  const ProblemState before = harness.app->state();
  frame().examplesMenu()->actions()[1]->trigger();
  EXPECT_EQ(harness.app->state(), before);
  EXPECT_EQ(harness.app->document()->title(), "Untitled");
  ASSERT_EQ(harness.dialogs.messages.size(), 1u);
  EXPECT_TRUE(harness.dialogs.messages[0].text.startsWith("Failed to open the example."));
}

TEST(DesktopRegistration, NothingIsWrittenWhenAPackageHasRegisteredTheProgram) {
  TemporaryHome home;
  // TemporaryHome points XDG_DATA_DIRS at system-data, so this entry looks installed by a package.
  // The checks below cover the user's own data folder, which must stay empty of entries.
  home.writeFile("system-data/applications/quorlan.desktop", "[Desktop Entry]\nName=QUORLAN\n");
  AppHarness harness(home);
  ASSERT_EQ(harness.start(), std::nullopt);
  EXPECT_FALSE(QFile::exists(home.dataHome() + "/applications/quorlan.desktop"));
  EXPECT_FALSE(QFile::exists(home.dataHome() + "/mime/packages/quorlan.xml"));
  EXPECT_TRUE(harness.launcher.started.empty());
  EXPECT_EQ(harness.err.str(), "");
}

}  // namespace
}  // namespace quorlan
