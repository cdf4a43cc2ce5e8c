// Crash recovery: the modified work is written to this program's recovery file
// under a lock, offered back at the next start after a crash (a stale lock),
// restored with its original path and title as modified work, and removed at a
// clean exit, after Discard and once saved.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>

#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/quorlan_doc.h"
#include "app/recovery_autosave.h"
#include "app_test_support.h"
#include "model/document_file.h"
#include "model/same_bits.h"

namespace quorlan {
namespace {

using namespace command;
using testing::AppHarness;
using testing::TemporaryHome;

constexpr const char* kOffer = "QUORLAN closed unexpectedly. Restore the unsaved work on work.qlf?";

// The number of a process that has ended.
qint64 endedProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// Makes the lock of `file` look like that of a program that crashed: Qt's own
// lock file, with the number of an ended process in it.
void leaveStaleLock(const QString& file) {
  const QString lockPath = file + ".lock";
  QByteArray contents;
  {
    QLockFile lock(lockPath);
    ASSERT_TRUE(lock.tryLock(0));
    QFile written(lockPath);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    contents = written.readAll();
    lock.unlock();
  }
  const qsizetype lineEnd = contents.indexOf('\n');
  contents = QByteArray::number(endedProcess()) + contents.mid(lineEnd);
  QFile stale(lockPath);
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.write(contents);
}

class RecoveryTest : public ::testing::Test {
 public:
  // A program that opened work.qlf and changed it.
  void startChanged(AppHarness& harness) {
    ASSERT_EQ(harness.start(), std::nullopt);
    ASSERT_TRUE(harness.app->openDocumentFile(work));
    harness.dialogs.then([](QDialog& dialog) {
      dialog.findChild<QAbstractButton*>("ok")->click();
      return dialog.result();
    });
    harness.app->mainFrame()->action(kOptions)->trigger();
    ASSERT_TRUE(harness.app->document()->isModified());
  }
  void writeRecovery(AppHarness& harness) {
    ASSERT_TRUE(harness.app->recovery().writeNow());
    harness.app->recovery().finishWrite();
  }
  QStringList recoveryFiles() const {
    return QDir(home.recoveryFolder()).entryList({"recovery-*.qlf"}, QDir::Files);
  }

  TemporaryHome home{true};
  QString work = testing::writeCalculatedDocument(home, "work.qlf");
};

TEST_F(RecoveryTest, TheModifiedWorkIsWrittenWithItsPathAndTitleWhenItChanged) {
  AppHarness harness(home);
  startChanged(harness);
  writeRecovery(harness);
  const QString file = harness.app->recovery().files().ownFile();
  EXPECT_EQ(recoveryFiles(), QStringList{QFileInfo(file).fileName()});
  EXPECT_TRUE(QFile::exists(file + ".lock"));
  ProblemState written;
  ASSERT_EQ(openDocumentFile(file.toStdString(), written), std::nullopt);
  EXPECT_TRUE(sameBits(written, harness.app->state()));
  QFile side(file + ".json");
  ASSERT_TRUE(side.open(QIODevice::ReadOnly));
  const QJsonObject about = QJsonDocument::fromJson(side.readAll()).object();
  EXPECT_EQ(about.value("path").toString(), work);
  EXPECT_EQ(about.value("title").toString(), "work.qlf");

  EXPECT_FALSE(harness.app->recovery().writeNow());  // nothing changed since
  harness.app->document()->undoStack().undo();       // clean again: nothing to recover
  EXPECT_TRUE(recoveryFiles().isEmpty());
  EXPECT_FALSE(harness.app->recovery().writeNow());
}

TEST_F(RecoveryTest, AfterACrashTheWorkIsOfferedAndRestoredAsModifiedUnderItsOwnName) {
  ProblemState changed;
  QString left;
  {
    AppHarness crashed(home);
    startChanged(crashed);
    writeRecovery(crashed);
    changed = crashed.app->state();
    left = crashed.app->recovery().files().ownFile();
    // The program ends without cleaning up: its files stay.
  }
  leaveStaleLock(left);
  ASSERT_EQ(recoveryFiles().size(), 1);

  AppHarness next(home);
  next.dialogs.messageAnswers.push_back(QMessageBox::Yes);
  ASSERT_EQ(next.start(), std::nullopt);
  ASSERT_EQ(next.dialogs.messages.size(), 1u);
  EXPECT_EQ(next.dialogs.messages[0].text, kOffer);
  EXPECT_TRUE(sameBits(next.app->state(), changed));
  EXPECT_EQ(next.app->document()->path(), work);
  EXPECT_EQ(testing::shownCaption(*next.app->mainFrame()), "work.qlf* - QUORLAN");
  EXPECT_FALSE(next.app->document()->undoStack().canUndo());

  // The restored work is this program's to keep; a clean exit removes it.
  EXPECT_EQ(recoveryFiles().size(), 1);
  next.dialogs.messageAnswers.push_back(QMessageBox::Save);
  next.app->mainFrame()->action(kAppExit)->trigger();
  EXPECT_FALSE(next.app->mainFrame()->isVisible());
  EXPECT_TRUE(recoveryFiles().isEmpty());
  ProblemState saved;
  ASSERT_EQ(openDocumentFile(work.toStdString(), saved), std::nullopt);
  EXPECT_TRUE(sameBits(saved, changed));
}

TEST_F(RecoveryTest, DeclinedWorkIsRemovedAndARunningProgramsFileIsNotOffered) {
  AppHarness running(home);
  startChanged(running);
  writeRecovery(running);  // its lock is live
  QString left;
  {
    AppHarness crashed(home);
    startChanged(crashed);
    EXPECT_TRUE(crashed.dialogs.messages.empty());  // nothing offered: the other program runs
    writeRecovery(crashed);
    left = crashed.app->recovery().files().ownFile();
  }
  leaveStaleLock(left);
  ASSERT_EQ(recoveryFiles().size(), 2);

  AppHarness next(home);
  next.dialogs.messageAnswers.push_back(QMessageBox::No);
  ASSERT_EQ(next.start(), std::nullopt);
  ASSERT_EQ(next.dialogs.messages.size(), 1u);  // the crashed one only
  EXPECT_EQ(next.dialogs.messages[0].text, kOffer);
  EXPECT_EQ(recoveryFiles(), QStringList{QFileInfo(running.app->recovery().files().ownFile()).fileName()});
  EXPECT_EQ(next.app->document()->title(), "Untitled");
}

TEST_F(RecoveryTest, DiscardAtThePromptAndACleanExitRemoveTheFile) {
  AppHarness harness(home);
  startChanged(harness);
  writeRecovery(harness);
  harness.dialogs.messageAnswers.push_back(QMessageBox::Discard);
  harness.app->mainFrame()->action(kFileNew)->trigger();
  EXPECT_TRUE(recoveryFiles().isEmpty());

  harness.app->mainFrame()->action(kOptions)->trigger();  // cancelled: no change
  harness.dialogs.then([](QDialog& dialog) {
    dialog.findChild<QAbstractButton*>("problemType1")->click();
    dialog.findChild<QAbstractButton*>("ok")->click();
    return dialog.result();
  });
  harness.app->mainFrame()->action(kOptions)->trigger();
  writeRecovery(harness);
  ASSERT_EQ(recoveryFiles().size(), 1);
  harness.dialogs.messageAnswers.push_back(QMessageBox::Cancel);
  harness.app->mainFrame()->close();
  EXPECT_EQ(recoveryFiles().size(), 1);  // still running, still modified
  harness.dialogs.messageAnswers.push_back(QMessageBox::Discard);
  harness.app->mainFrame()->close();
  EXPECT_TRUE(recoveryFiles().isEmpty());
}

TEST_F(RecoveryTest, AFolderThatCannotBeMadeIsSaidOnce) {
  ASSERT_TRUE(QDir().mkpath(home.stateHome()));
  home.writeFile("state/quorlan", "a file where the folder should be");
  AppHarness harness(home);
  startChanged(harness);
  EXPECT_FALSE(harness.app->recovery().writeNow());
  ASSERT_EQ(harness.dialogs.messages.size(), 1u);
  EXPECT_TRUE(
      harness.dialogs.messages[0].text.startsWith("The unsaved work could not be written for recovery"));
  harness.app->mainFrame()->action(kCalculate)->trigger();
  EXPECT_FALSE(harness.app->recovery().writeNow());
  EXPECT_EQ(harness.dialogs.messages.size(), 1u);
}

TEST(RecoveryFolder, FollowsXdgStateHomeOrTheHomeFolder) {
  const QByteArray oldState = qgetenv("XDG_STATE_HOME");
  qputenv("XDG_STATE_HOME", "/somewhere/state");
  EXPECT_EQ(RecoveryFiles::defaultFolder(), "/somewhere/state/quorlan/recovery");
  for (const char* unusable : {"", "relative/state"}) {
    qputenv("XDG_STATE_HOME", unusable);
    EXPECT_EQ(RecoveryFiles::defaultFolder(), QDir::homePath() + "/.local/state/quorlan/recovery");
  }
  qputenv("XDG_STATE_HOME", oldState);
}

TEST(RecoveryPrint, APrintRunNeitherOffersNorTouchesRecoveryFiles) {
  TemporaryHome home;
  const QString work = testing::writeCalculatedDocument(home, "work.qlf");
  const QString folder = home.recoveryFolder();
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(QFile::copy(work, folder + "/recovery-1-1.qlf"));
  AppHarness harness(home);
  EXPECT_EQ(harness.start({"/p", work}), 0);
  EXPECT_TRUE(harness.dialogs.messages.empty());
  EXPECT_TRUE(QFile::exists(folder + "/recovery-1-1.qlf"));
}

}  // namespace
}  // namespace quorlan
