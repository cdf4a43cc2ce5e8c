// Crash recovery: the modified work is written to this program's recovery file
// under a lock, offered back at the next start after a crash (a stale lock),
// restored with its original path and title as modified work, and removed at a
// clean exit, after Discard and once saved.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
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
#include "support/calculated_start_problem.h"
#include "model/archive_records.h"
#include "model/document_extension.h"
#include "model/document_file.h"
#include "model/same_bits.h"

namespace quorlan {
namespace {

using namespace command;
using testing::AppHarness;
using testing::TemporaryHome;

constexpr const char* kOffer = "QUORLAN closed unexpectedly. Restore the unsaved work on work.qlf?";

// Gives each test one home folder with a calculated work.qlf in it. Harnesses built on the same
// home stand for separate runs of the program, one after another or side by side, that see each
// other's recovery files.
class RecoveryTest : public ::testing::Test {
 public:
  // A program that opened work.qlf and changed it.
  void startChanged(AppHarness& harness) {
    ASSERT_EQ(harness.start(), std::nullopt);
    ASSERT_TRUE(harness.app->openDocumentFile(work));
    // The answer has to be queued before the command is triggered, because the dialog runs inside
    // trigger(). Accepting the options as they stand is enough to make the document modified.
    harness.dialogs.then([](QDialog& dialog) {
      dialog.findChild<QAbstractButton*>("ok")->click();
      return dialog.result();
    });
    harness.app->mainFrame()->action(kOptions)->trigger();
    ASSERT_TRUE(harness.app->document()->isModified());
  }
  void writeRecovery(AppHarness& harness) {
    // writeNow tells whether there was work to write; finishWrite follows so that the tests can
    // read the file straight afterwards.
    ASSERT_TRUE(harness.app->recovery().writeNow());
    harness.app->recovery().finishWrite();
  }
  QStringList recoveryFiles() const {
    // The pattern ends in .qlf, so the .lock and .json files beside a recovery file are not
    // counted: one entry is one piece of work.
    return QDir(home.recoveryFolder()).entryList({"recovery-*.qlf"}, QDir::Files);
  }

  // Must stay declared before work, whose initializer writes the document into this folder.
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
  // The recovery file is an ordinary document and opens with the same reader as a saved one; only
  // the path and title need the .json file beside it.
  ASSERT_EQ(openDocumentFile(file.toStdString(), written), std::nullopt);
  EXPECT_TRUE(sameBits(written, harness.app->state()));
  QFile side(file + ".json");
  ASSERT_TRUE(side.open(QIODevice::ReadOnly));
  const QJsonObject about = QJsonDocument::fromJson(side.readAll()).object();
  EXPECT_EQ(about.value("path").toString(), work);
  EXPECT_EQ(about.value("title").toString(), "work.qlf");

  EXPECT_FALSE(harness.app->recovery().writeNow());  // nothing changed since
  // Undoing the one change removes the file at once, without waiting for an exit or a further
  // write, and the writeNow after it finds nothing to do.
  harness.app->document()->undoStack().undo();       // clean again: nothing to recover
  EXPECT_TRUE(recoveryFiles().isEmpty());
  EXPECT_FALSE(harness.app->recovery().writeNow());
}

TEST_F(RecoveryTest, AfterACrashTheWorkIsOfferedAndRestoredAsModifiedUnderItsOwnName) {
  // Both are copied out of the crashed program before its harness goes at the end of the block, to
  // compare with what the next one restores.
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
  testing::leaveStaleLock(left);
  ASSERT_EQ(recoveryFiles().size(), 1);

  AppHarness next(home);
  // The offer comes up inside start(), so its answer is queued first.
  next.dialogs.messageAnswers.push_back(QMessageBox::Yes);
  ASSERT_EQ(next.start(), std::nullopt);
  ASSERT_EQ(next.dialogs.messages.size(), 1u);
  EXPECT_EQ(next.dialogs.messages[0].text, kOffer);
  EXPECT_TRUE(sameBits(next.app->state(), changed));
  // The path is that of work.qlf and not of the recovery file, so a later Save goes to the
  // original. The caption's asterisk shows the work as modified although the undo stack is empty:
  // the modified state here cannot come from undo steps alone.
  EXPECT_EQ(next.app->document()->path(), work);
  EXPECT_EQ(testing::shownCaption(*next.app->mainFrame()), "work.qlf* - QUORLAN");
  EXPECT_FALSE(next.app->document()->undoStack().canUndo());

  // The restored work is this program's to keep; a clean exit removes it.
  EXPECT_EQ(recoveryFiles().size(), 1);
  // Exit asks about the modified work. Save writes it to work.qlf, which is read back below, and
  // the recovery file goes with the clean exit.
  next.dialogs.messageAnswers.push_back(QMessageBox::Save);
  next.app->mainFrame()->action(kAppExit)->trigger();
  EXPECT_FALSE(next.app->mainFrame()->isVisible());
  EXPECT_TRUE(recoveryFiles().isEmpty());
  ProblemState saved;
  ASSERT_EQ(openDocumentFile(work.toStdString(), saved), std::nullopt);
  EXPECT_TRUE(sameBits(saved, changed));
}

TEST_F(RecoveryTest, DeclinedWorkIsRemovedAndARunningProgramsFileIsNotOffered) {
  // This harness lives to the end of the test, so its lock is still held when the other two start.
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
  testing::leaveStaleLock(left);
  ASSERT_EQ(recoveryFiles().size(), 2);

  AppHarness next(home);
  next.dialogs.messageAnswers.push_back(QMessageBox::No);
  ASSERT_EQ(next.start(), std::nullopt);
  ASSERT_EQ(next.dialogs.messages.size(), 1u);  // the crashed one only
  EXPECT_EQ(next.dialogs.messages[0].text, kOffer);
  // Declining removed the crashed program's file and left the running one's, so two files became
  // one.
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
  // File New has replaced work.qlf, so the new document needs a change of its own before there is
  // anything to write. Another problem type is chosen here before accepting.
  harness.dialogs.then([](QDialog& dialog) {
    dialog.findChild<QAbstractButton*>("problemType1")->click();
    dialog.findChild<QAbstractButton*>("ok")->click();
    return dialog.result();
  });
  harness.app->mainFrame()->action(kOptions)->trigger();
  writeRecovery(harness);
  ASSERT_EQ(recoveryFiles().size(), 1);
  // Cancel at the prompt keeps the window open and the recovery file in place; only the Discard
  // that follows lets the program close and removes it.
  harness.dialogs.messageAnswers.push_back(QMessageBox::Cancel);
  harness.app->mainFrame()->close();
  EXPECT_EQ(recoveryFiles().size(), 1);  // still running, still modified
  harness.dialogs.messageAnswers.push_back(QMessageBox::Discard);
  harness.app->mainFrame()->close();
  EXPECT_TRUE(recoveryFiles().isEmpty());
}

TEST_F(RecoveryTest, AFolderThatCannotBeMadeIsSaidOnce) {
  ASSERT_TRUE(QDir().mkpath(home.stateHome()));
  // A plain file takes the name of a parent of the recovery folder, so making the folder fails
  // even for root, whom missing permissions would not stop.
  home.writeFile("state/quorlan", "a file where the folder should be");
  AppHarness harness(home);
  startChanged(harness);
  EXPECT_FALSE(harness.app->recovery().writeNow());
  ASSERT_EQ(harness.dialogs.messages.size(), 1u);
  EXPECT_TRUE(
      harness.dialogs.messages[0].text.startsWith("The unsaved work could not be written for recovery"));
  // The second attempt after another command fails as well, yet the count stays at 1: the failure
  // is told once, not per attempt.
  harness.app->mainFrame()->action(kCalculate)->trigger();
  EXPECT_FALSE(harness.app->recovery().writeNow());
  EXPECT_EQ(harness.dialogs.messages.size(), 1u);
}

// While alive, this thread may not read past a file's permissions even as root:
// it gives up the capabilities that override them (capabilities are per thread).
class NoPermissionOverride {
 public:
  NoPermissionOverride() {
    syscall(SYS_capget, &header_, saved_);
    // Version 3 of the interface splits the capability sets over two 32-bit words, and both bits
    // cleared here lie in the first. Only the effective set is reduced; the permitted set keeps
    // them, which is what lets the destructor raise them again. For a user who does not hold them
    // this changes nothing.
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    syscall(SYS_capset, &header_, reduced);
  }
  ~NoPermissionOverride() { syscall(SYS_capset, &header_, saved_); }

 private:
  // The 0 means the calling thread, so the object has to be destroyed on the thread that made it.
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
};

// While alive, the process cannot take more than 16 MB of address space beyond
// what it holds.
class ShortOfMemory {
 public:
  ShortOfMemory() {
    getrlimit(RLIMIT_AS, &saved_);
    QFile status("/proc/self/status");
    EXPECT_TRUE(status.open(QIODevice::ReadOnly));
    const QByteArray text = status.readAll();
    // The 7 skips "VmSize:" itself. What is left of the line is blanks, the number and its unit,
    // so trimming and splitting at the space gives the number in KiB. This is the whole address
    // space, which is what RLIMIT_AS counts, not the resident part.
    const qsizetype at = text.indexOf("VmSize:") + 7;
    const long long kib = text.mid(at, text.indexOf('\n', at) - at).trimmed().split(' ').first().toLongLong();
    rlimit limited = saved_;
    // With a VmSize of 200000 kB the limit becomes (200000 + 16384) * 1024 = 221577216 bytes. Only
    // the soft limit is lowered; the hard one stays as it was, so the destructor may raise the
    // soft one back.
    limited.rlim_cur = static_cast<rlim_t>((kib + 16 * 1024) * 1024);
    setrlimit(RLIMIT_AS, &limited);
  }
  ~ShortOfMemory() { setrlimit(RLIMIT_AS, &saved_); }

 private:
  rlimit saved_{};
};

// Gives the bytes the document holds for these integers, each right-aligned in ten columns with a
// newline and wrapped as one record. 4000 becomes six spaces, the digits and the newline. Values
// of up to ten characters take the same room, so one can replace another without moving the bytes
// behind it.
QByteArray integerRecords(std::initializer_list<int32_t> values) {
  std::string bytes;
  for (int32_t value : values) appendRecord(bytes, QStringLiteral("%1\n").arg(value, 10).toStdString());
  return QByteArray::fromStdString(bytes);
}

// The document's results claim a 4000 x 4000 grid, which takes 64 MB a field
// before a value is read; the values' bytes are a hole in the file.
void claimAHugeGrid(const QString& file, const ProblemState& written) {
  QFile document(file);
  ASSERT_TRUE(document.open(QIODevice::ReadWrite));
  QByteArray bytes = document.readAll();
  const ProblemDefinition& p = written.problem;
  // The four sizes are searched for as one run, since a single small number could also turn up
  // elsewhere in the file. The problem's own nx and nz are left alone; only the result's sizes
  // change.
  const QByteArray sizes = integerRecords({p.nx, p.nz, written.result.resultNx, written.result.resultNz});
  const qsizetype at = bytes.indexOf(sizes);
  ASSERT_GE(at, 0);
  bytes.replace(at, sizes.size(), integerRecords({p.nx, p.nz, 4000, 4000}));
  ASSERT_TRUE(document.seek(0));
  ASSERT_EQ(document.write(bytes), bytes.size());
  ASSERT_TRUE(document.resize(bytes.size() + qint64{40} * 1024 * 1024));
}

void raiseExtensionVersion(const QString& file) {
  QFile document(file);
  ASSERT_TRUE(document.open(QIODevice::ReadWrite));
  QByteArray bytes = document.readAll();
  const qsizetype tag = bytes.indexOf(kExtensionTag);
  ASSERT_GE(tag, 0);
  const QByteArray version = integerRecords({kExtensionVersion});
  // The search starts at the tag because the same integer record may occur earlier in the
  // document. The number put in its place is one above the version this program writes.
  const qsizetype at = bytes.indexOf(version, tag);
  ASSERT_GT(at, tag);
  bytes.replace(at, version.size(), integerRecords({kExtensionVersion + 1}));
  ASSERT_TRUE(document.seek(0));
  ASSERT_EQ(document.write(bytes), bytes.size());
}

// A way a restore fails: what is done to the recovery file, what holds while it
// is offered, and what the message says.
struct RestoreFailure {
  const char* name;
  std::function<void(const QString& file, const ProblemState& written)> spoil;
  // Makes the condition that lasts as long as the returned pointer is held. shared_ptr<void> lets
  // unrelated guard types share one signature and still runs the right destructor; an empty
  // pointer means no condition is needed.
  std::function<std::shared_ptr<void>()> during;
  const char* reason;
};

// Clearing the permissions needs its guard because root would read the file regardless. The huge
// grid needs one because 64 MB a field could well be had without a limit, while the guard leaves
// 16 MB. The raised version fails by its content alone.
const RestoreFailure kRestoreFailures[] = {
    {"PermissionDenied",
     [](const QString& file, const ProblemState&) { QFile::setPermissions(file, QFileDevice::Permissions()); },
     [] { return std::shared_ptr<void>(std::make_shared<NoPermissionOverride>()); }, "Permission denied"},
    {"NotEnoughMemory", &claimAHugeGrid, [] { return std::shared_ptr<void>(std::make_shared<ShortOfMemory>()); },
     "Not enough memory to read the document."},
    {"ExtensionOfANewerVersion", [](const QString& file, const ProblemState&) { raiseExtensionVersion(file); },
     [] { return std::shared_ptr<void>(); }, kUnexpectedFileFormat},
};

void PrintTo(const RestoreFailure& failure, std::ostream* os) {
  *os << failure.name;
}

// The fixture already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class RestoreFailureTest : public RecoveryTest, public ::testing::WithParamInterface<RestoreFailure> {};

TEST_P(RestoreFailureTest, KeepsTheFileSaysWhereAndOffersItAgain) {
  const RestoreFailure& failure = GetParam();
#if defined(__SANITIZE_ADDRESS__)
  if (std::string(failure.name) == "NotEnoughMemory") GTEST_SKIP() << "the sanitizer reserves its own memory";
#endif
  const ProblemState work = testing::calculated(3, [](ProblemState& s) {
    s.display.equalDischarge = true;  // something for the extension block to hold
  });
  // Started before the recovery file exists, so that start() offers nothing and the test can make
  // the offer itself while the failing condition holds.
  AppHarness first(home);
  ASSERT_EQ(first.start(), std::nullopt);
  // Left by a program that crashed while this one runs.
  const QString file = home.recoveryFolder() + "/recovery-1-1.qlf";
  ASSERT_TRUE(QDir().mkpath(home.recoveryFolder()));
  // The local work is the problem state and hides the fixture's member of that name; this->work is
  // the path of work.qlf.
  ASSERT_EQ(RecoveryFiles::write(file, work, this->work, "work.qlf"), std::nullopt);
  testing::leaveStaleLock(file);
  // Read before the file is spoiled: this is what a successful restore has to give at the end of
  // the test.
  ProblemState recovered;
  ASSERT_EQ(openDocumentFile(file.toStdString(), recovered), std::nullopt);
  QFile original(file);
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  const QByteArray originalBytes = original.readAll();
  original.close();
  failure.spoil(file, work);

  first.dialogs.messageAnswers.push_back(QMessageBox::Yes);
  bool restored = true;
  {
    // Held only around the offer, so that the checks and file accesses after the block run with
    // normal permissions and memory.
    const std::shared_ptr<void> holding = failure.during();
    restored = first.app->recovery().offerAbandonedWork(first.app->mainFrame());
  }
  EXPECT_FALSE(restored);
  ASSERT_EQ(first.dialogs.messages.size(), 2u);
  EXPECT_EQ(first.dialogs.messages[0].text, kOffer);
  const QString said = first.dialogs.messages[1].text;
  EXPECT_TRUE(said.startsWith("The unsaved work on work.qlf could not be restored.")) << said.toStdString();
  EXPECT_TRUE(said.contains(failure.reason)) << said.toStdString();
  EXPECT_TRUE(said.endsWith("It is kept in \"" + file + "\" and offered again at the next start."))
      << said.toStdString();
  EXPECT_EQ(first.app->document()->title(), "Untitled");
  EXPECT_TRUE(QFile::exists(file));
  EXPECT_TRUE(QFile::exists(file + ".json"));

  // Mended, the work is offered at the next start and restored.
  QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  QFile mended(file);
  ASSERT_TRUE(mended.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(mended.write(originalBytes), originalBytes.size());
  mended.close();
  // The first program is still running here. That the file is offered again shows the failed
  // restore did not keep it as that program's own.
  AppHarness next(home);
  next.dialogs.messageAnswers.push_back(QMessageBox::Yes);
  ASSERT_EQ(next.start(), std::nullopt);
  ASSERT_EQ(next.dialogs.messages.size(), 1u);
  EXPECT_EQ(next.dialogs.messages[0].text, kOffer);
  EXPECT_EQ(next.app->document()->title(), "work.qlf");
  EXPECT_TRUE(sameBits(next.app->state(), recovered));
}

// The names become test name suffixes, so they have to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Ways, RestoreFailureTest, ::testing::ValuesIn(kRestoreFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecoveryFolder, FollowsXdgStateHomeOrTheHomeFolder) {
  const QByteArray oldState = qgetenv("XDG_STATE_HOME");
  qputenv("XDG_STATE_HOME", "/somewhere/state");
  EXPECT_EQ(RecoveryFiles::defaultFolder(), "/somewhere/state/quorlan/recovery");
  // An empty or relative value is passed over in favour of the folder under the home directory.
  for (const char* unusable : {"", "relative/state"}) {
    qputenv("XDG_STATE_HOME", unusable);
    EXPECT_EQ(RecoveryFiles::defaultFolder(), QDir::homePath() + "/.local/state/quorlan/recovery");
  }
  // A variable that was not set before is left set but empty, which the loop above shows to fall
  // back to the home folder.
  qputenv("XDG_STATE_HOME", oldState);
}

TEST(RecoveryPrint, APrintRunNeitherOffersNorTouchesRecoveryFiles) {
  TemporaryHome home;
  const QString work = testing::writeCalculatedDocument(home, "work.qlf");
  const QString folder = home.recoveryFolder();
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(QFile::copy(work, folder + "/recovery-1-1.qlf"));
  AppHarness harness(home);
  // With /p the start ends in exit code 0, where a start that goes on to the window gives nullopt.
  // The copied file has no lock or .json beside it and must still be there afterwards.
  EXPECT_EQ(harness.start({"/p", work}), 0);
  EXPECT_TRUE(harness.dialogs.messages.empty());
  EXPECT_TRUE(QFile::exists(folder + "/recovery-1-1.qlf"));
}

}  // namespace
}  // namespace quorlan
