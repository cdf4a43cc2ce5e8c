// What interrupted saves leave beside the documents the window knows, and its
// removal at start: only the savers' own names, never a file a process holds
// open, a staging file only while no batch command runs, and in the recovery
// folder only the temporary files of programs that are gone.
#include "app/save_leftovers.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLockFile>

#include "app/main_frame.h"
#include "app_test_support.h"

namespace quorlan {
namespace {

using testing::AppHarness;
using testing::TemporaryHome;

// One file name with the verdict expected for it. `staged` is compared only for rows with
// `leftover` set, since the others must not be reported.
struct LeftoverName {
  const char* name;
  bool leftover;
  bool staged;
};

// A name counts when it is a dot, the document's name, a dot, digits and then `.tmp` or
// `.staged.qlf`. The temporary file of a staged file has two leading dots and two numbers, and is
// itself reported as staged. The refused rows each break one part: no number, letters in the
// number, a further ending, another extension or another document.
TEST(SaveLeftovers, OnlyTheSaversOwnNamesBesideTheDocumentAreLeftovers) {
  TemporaryHome home;
  const LeftoverName names[] = {
      {".work.qlf.123.tmp", true, false},
      {".work.qlf.77.staged.qlf", true, true},
      {"..work.qlf.77.staged.qlf.88.tmp", true, true},
      {"work.qlf", false, false},
      {".work.qlf.tmp", false, false},
      {".work.qlf.12a.tmp", false, false},
      {".work.qlf.12.tmp.bak", false, false},
      {".work.qlf.12.staged.png", false, false},
      {".work.qlf2.12.tmp", false, false},
      {".other.qlf.12.tmp", false, false},
      {"..work.qlf.77.staged.qlf.tmp", false, false},
  };
  std::vector<Leftover> expected;
  for (const LeftoverName& entry : names) {
    const QString path = home.writeFile(entry.name, "x");
    if (entry.leftover) expected.push_back({path.toStdString(), entry.staged});
  }
  // The results are compared index by index, so this also requires `leftoversBeside` to return its
  // paths in ascending order.
  std::sort(expected.begin(), expected.end(), [](const Leftover& a, const Leftover& b) { return a.path < b.path; });
  const std::vector<Leftover> found = leftoversBeside(home.path("work.qlf").toStdString());
  // Stops here on a size mismatch, because the loop below indexes `expected` by positions in
  // `found`.
  ASSERT_EQ(found.size(), expected.size());
  for (size_t k = 0; k < found.size(); ++k) {
    EXPECT_EQ(found[k].path, expected[k].path);
    EXPECT_EQ(found[k].staged, expected[k].staged) << found[k].path;
  }
}

TEST(SaveLeftovers, WhatIsStillInUseStays) {
  TemporaryHome home;
  const std::string work = home.writeFile("work.qlf", "document").toStdString();
  // 3000 bytes here plus one byte in each of the two files of recovery-1-1 make the 3002 bytes the
  // first sweep must report.
  const QString lost = home.writeFile(".work.qlf.1.tmp", QByteArray(3000, 'x'));
  const QString open = home.writeFile(".work.qlf.2.tmp", "being written");
  const QString staged = home.writeFile(".work.qlf.3.staged.qlf", "");
  // The handle stays open until the test ends, so both sweeps meet a file in use although its name
  // is a leftover's.
  QFile held(open);
  ASSERT_TRUE(held.open(QIODevice::ReadWrite));

  const QString folder = home.recoveryFolder();
  ASSERT_TRUE(QDir().mkpath(folder));
  // The program of recovery-1-1 is gone (its lock names an ended process); this one holds recovery-2-2's.
  const QString gone = home.writeFile("state/quorlan/recovery/.recovery-1-1.qlf.5.tmp", "x");
  // The temporary file of the `.json` beside the recovery document falls under the same lock as
  // that document.
  const QString goneSide = home.writeFile("state/quorlan/recovery/.recovery-1-1.qlf.json.6.tmp", "x");
  testing::leaveStaleLock(folder + "/recovery-1-1.qlf");
  // Held to the end of the test; releasing it earlier would make the temporary file of
  // recovery-2-2 look abandoned.
  QLockFile live(folder + "/recovery-2-2.qlf.lock");
  ASSERT_TRUE(live.tryLock(0));
  const QString running = home.writeFile("state/quorlan/recovery/.recovery-2-2.qlf.7.tmp", "x");

  // The callback answers whether a batch command runs. Here it says yes, so the staged file must
  // survive while the three abandoned temporary files go.
  const LeftoverSweep whileBatchRuns = removeSaveLeftovers({work}, folder, [] { return true; });
  EXPECT_EQ(whileBatchRuns.removed, 3);
  EXPECT_EQ(whileBatchRuns.bytes, 3002);
  EXPECT_FALSE(QFile::exists(lost));
  EXPECT_FALSE(QFile::exists(gone));
  EXPECT_FALSE(QFile::exists(goneSide));
  EXPECT_TRUE(QFile::exists(open));
  EXPECT_TRUE(QFile::exists(staged));
  EXPECT_TRUE(QFile::exists(running));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(work)));

  // With the same arguments but no batch command, only the staged file is left to remove. It is
  // empty, which is why the text below says 0 MB.
  const LeftoverSweep afterIt = removeSaveLeftovers({work}, folder, [] { return false; });
  EXPECT_EQ(afterIt.removed, 1);
  EXPECT_FALSE(QFile::exists(staged));
  EXPECT_TRUE(QFile::exists(open));
  EXPECT_EQ(leftoverSweepText(afterIt), "Removed 1 file left behind by an interrupted save (0 MB).");
  // A sweep that removed nothing has an empty text, so there is nothing to announce.
  EXPECT_EQ(leftoverSweepText({}), "");
}

TEST(SaveLeftovers, AtStartTheWindowRemovesThemBesideItsRecentDocumentsAndSaysSoOnce) {
  TemporaryHome home;
  const QString work = testing::writeCalculatedDocument(home, "work.qlf");
  {
    // The inner scope ends this window before the leftover is written, so only the next start can
    // find it.
    AppHarness first(home);
    ASSERT_EQ(first.start(), std::nullopt);
    ASSERT_TRUE(first.app->openDocumentFile(work));  // now a recent document
  }
  // 2 * 1024 * 1024 bytes, which the message must show as 2 MB.
  const QString lost = home.writeFile(".work.qlf.123.tmp", QByteArray(2 * 1024 * 1024, 'x'));
  AppHarness next(home);
  ASSERT_EQ(next.start(), std::nullopt);
  EXPECT_FALSE(QFile::exists(lost));
  EXPECT_EQ(next.app->mainFrame()->messageText(), "Removed 1 file left behind by an interrupted save (2 MB).");
  EXPECT_TRUE(next.dialogs.messages.empty());

  // The file went at the start before, so this start finds nothing and must show the idle prompt
  // instead of repeating the message.
  AppHarness quiet(home);
  ASSERT_EQ(quiet.start(), std::nullopt);
  EXPECT_EQ(quiet.app->mainFrame()->messageText(), kIdlePrompt);
}

}  // namespace
}  // namespace quorlan
