// The document's commands through the whole window: New, Open, Save, Save As,
// the recent list, dropped files, calculate and Report.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "app/app_settings.h"
#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/picture_cache.h"
#include "app/quorlan_doc.h"
#include "app/report_presenter.h"
#include "app/report_window.h"
#include "app_test_support.h"
#include "model/document_file.h"
#include "solvers/calculate.h"

namespace quorlan {
namespace {

using namespace command;
using testing::AppHarness;
using testing::TemporaryHome;

// Each test runs a whole application started afresh and drives it as a user would: a command is
// triggered through its action, the dialogs take answers that the test queued beforehand, and the
// outcome is read back from the caption, the document's path, the problem state and the messages
// the dialogs recorded. Answers must be queued before the command that asks for them, because the
// tests look at the results straight after the trigger returns. The report tests build on the same
// fixture and add the external viewer and the report's own window.
class DocumentCommandsTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes googletest skip the test body, so the helpers below never
  // dereference an application that did not start.
  void SetUp() override { ASSERT_EQ(harness.start(), std::nullopt); }
  CMainFrame& frame() { return *harness.app->mainFrame(); }
  CQuorlanDoc& doc() { return *harness.app->document(); }
  ProblemState& state() { return harness.app->state(); }
  void trigger(int id) { frame().action(id)->trigger(); }
  // The answer goes into the queue first, since the trigger runs the dialog and takes its answer
  // before it returns.
  void open(const QString& path) {
    harness.dialogs.openAnswers.push_back(path);
    trigger(kFileOpen);
  }
  std::vector<QString> messageTexts() const {
    std::vector<QString> texts;
    for (const auto& m : harness.dialogs.messages) texts.push_back(m.text);
    return texts;
  }

  // Members are built in declaration order and destroyed in reverse, so the home must stay above
  // the harness that is constructed from it.
  TemporaryHome home{true};
  AppHarness harness{home};
};

TEST_F(DocumentCommandsTest, NewKeepsTheCalculatedProblemAndOnlyRenamesTheDocument) {
  const QString path = testing::writeCalculatedDocument(home, "wells.qlf");
  open(path);
  ASSERT_EQ(testing::shownCaption(frame()), "wells.qlf - QUORLAN");
  // Written straight into the state and not by a command, so a New that reset or reread the
  // problem would show up in the comparison below.
  state().problem.aquiferThickness = 42.0f;
  const ProblemState before = state();

  trigger(kFileNew);
  EXPECT_EQ(testing::shownCaption(frame()), "Untitled - QUORLAN");
  // With the path empty the next Save has no target and goes through Save As.
  EXPECT_EQ(doc().path(), "");
  EXPECT_EQ(state(), before);
  EXPECT_TRUE(harness.dialogs.messages.empty());
}

TEST_F(DocumentCommandsTest, OpenReadsTheFileShowsItsNameAndOffersTheDocumentFilters) {
  const QString path = testing::writeCalculatedDocument(home, "plan.qlf", 500.0f);
  open(path);
  ASSERT_EQ(harness.dialogs.openRequests.size(), 1u);
  EXPECT_EQ(harness.dialogs.openRequests[0].filters,
            (QStringList{"Quorla Files (*.qlf)", "All Files (*.*)"}));
  // The 500 passed to the writer comes back as the well domain's right edge, which shows that the
  // values come from the file and not from the start problem.
  EXPECT_EQ(state().problem.wellDomainXMax, 500.0f);
  // The heads travel in the file, so the opened document counts as calculated without a new
  // calculation.
  EXPECT_EQ(state().display.headReady.stored(), 1);
  EXPECT_EQ(testing::shownCaption(frame()), "plan.qlf - QUORLAN");
  EXPECT_EQ(doc().path(), path);
  EXPECT_EQ(harness.app->recentFiles().entries(), std::vector<std::string>{path.toStdString()});
}

// The same path is opened four times: unmodified at first, then again unmodified, then after a
// change, and last through the recent list. The status text tells the second and third cases
// apart, and none of them may bring up a message box.
TEST_F(DocumentCommandsTest, OpeningTheOpenDocumentAgainReadsNothingAndSaysSo) {
  const QString path = testing::writeCalculatedDocument(home, "same.qlf");
  open(path);
  open(path);
  EXPECT_EQ(harness.app->mainFrame()->messageText(), "same.qlf is already open.");
  // The handler waits for the next form, so it has to be queued before Options is triggered.
  harness.dialogs.then([](QDialog& form) { testing::pressOk(form); });
  harness.app->mainFrame()->action(kOptions)->trigger();  // one step: modified
  ASSERT_TRUE(doc().isModified());
  // The 7 exists only in memory. Had the file been read again, its stored velocity would replace
  // it, so finding 7 afterwards proves that nothing was read.
  state().problem.uniformVelocity = 7.0f;
  open(path);
  EXPECT_EQ(state().problem.uniformVelocity, 7.0f);
  EXPECT_EQ(harness.app->mainFrame()->messageText(),
            "same.qlf is already open; the changes made since it was opened are kept.");
  // From the recent list too.
  harness.app->openCommands().OnOpenRecentFile(0);
  EXPECT_EQ(state().problem.uniformVelocity, 7.0f);
  EXPECT_TRUE(harness.dialogs.messages.empty());
}

// A file of zero bytes counts as a document without content: the caption takes its name, no
// message appears, and the thickness of 3.5 set before is still there.
TEST_F(DocumentCommandsTest, AnEmptyFileOpensAndLeavesTheProblemAsItWas) {
  state().problem.aquiferThickness = 3.5f;
  const ProblemState before = state();
  const QString path = home.writeFile("empty.qlf", {});
  open(path);
  EXPECT_TRUE(harness.dialogs.messages.empty());
  EXPECT_EQ(testing::shownCaption(frame()), "empty.qlf - QUORLAN");
  EXPECT_EQ(state(), before);
}

// One way for Open to fail. The file is made inside the running test, because its home exists only
// then, and the expected message is a function of the path because one of the messages quotes it.
struct FailedOpenCase {
  const char* name;
  std::function<QString(const TemporaryHome&)> makeFile;
  std::function<QString(const QString& path)> message;
};
// googletest finds this by argument-dependent lookup, so it must stay in the namespace of the case
// type. Without it a failure would describe the case by its raw bytes.
void PrintTo(const FailedOpenCase& c, std::ostream* os) {
  *os << c.name;
}

// The fixture supplies the running application and the interface supplies GetParam, so one test
// body serves the whole table of cases.
class FailedOpenTest : public DocumentCommandsTest, public ::testing::WithParamInterface<FailedOpenCase> {};

TEST_P(FailedOpenTest, ShowsWhyAndLeavesTitlePathAndProblemAsTheyWere) {
  // A good document is opened first so that there is a title, a path and a problem for the failed
  // opening to damage.
  const QString first = testing::writeCalculatedDocument(home, "first.qlf");
  open(first);
  // The angle differs from what first.qlf holds in memory only, so both a half-read bad file and a
  // reread of the first one would break the comparison with the snapshot.
  state().problem.flowAngle = 12.0f;
  const ProblemState before = state();

  const QString bad = GetParam().makeFile(home);
  open(bad);
  // Exactly one message: the successful first opening must have been silent and the failure must
  // not be reported twice.
  ASSERT_EQ(harness.dialogs.messages.size(), 1u);
  EXPECT_EQ(harness.dialogs.messages[0].text, GetParam().message(bad));
  EXPECT_EQ(testing::shownCaption(frame()), "first.qlf - QUORLAN");
  EXPECT_EQ(doc().path(), first);
  EXPECT_EQ(state(), before);
}

// The last lambda names each instance after its case, so a failure reads as Truncated or Missing
// and not as an index. googletest needs these names to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Files, FailedOpenTest,
    ::testing::Values(FailedOpenCase{"Truncated",
                                     [](const TemporaryHome& home) {
                                       // Keeping only the first 300 bytes gives a file that begins
                                       // like a real document and then runs out, unlike the next
                                       // case, which is wrong from its first byte.
                                       QFile saved(testing::writeCalculatedDocument(home, "whole.qlf"));
                                       saved.open(QIODevice::ReadOnly);
                                       return home.writeFile("truncated.qlf", saved.readAll().left(300));
                                     },
                                     [](const QString&) { return QString("Unexpected file format."); }},
                      FailedOpenCase{"NotADocument",
                                     [](const TemporaryHome& home) {
                                       // The suffix is right and the content is not, so the
                                       // refusal has to come from reading the file and not from
                                       // its name.
                                       return home.writeFile("notes.qlf", "hello, world\n");
                                     },
                                     [](const QString&) { return QString("Unexpected file format."); }},
                      FailedOpenCase{"Missing",
                                     [](const TemporaryHome& home) { return home.path("gone.qlf"); },
                                     [](const QString& path) { return path + " was not found."; }}),
    [](const auto& info) { return std::string(info.param.name); });

// Follows one document through its first Save, a second Save As and a plain Save. After each write
// the file is read into a separate state, so the checks see what is on disk and not what the
// window still holds.
TEST_F(DocumentCommandsTest, SaveAsProposesTheTitleWritesTheFileAndNamesTheDocument) {
  state().problem.aquiferThickness = 17.0f;
  const QString target = home.path("saved.qlf");
  harness.dialogs.saveAnswers.push_back(target);
  trigger(kFileSave);  // no path yet: goes through Save As
  ASSERT_EQ(harness.dialogs.saveRequests.size(), 1u);
  const SaveFileRequest& request = harness.dialogs.saveRequests[0];
  // The proposal is the title shown in the caption with the suffix added: Untitled becomes
  // Untitled.qlf.
  EXPECT_EQ(request.proposedName, "Untitled.qlf");
  EXPECT_EQ(request.defaultSuffix, "qlf");
  EXPECT_EQ(request.filters, (QStringList{"Quorla Files (*.qlf)", "All Files (*.*)"}));
  EXPECT_TRUE(request.confirmOverwrite);
  EXPECT_EQ(testing::shownCaption(frame()), "saved.qlf - QUORLAN");
  EXPECT_EQ(harness.app->recentFiles().entries(), std::vector<std::string>{target.toStdString()});

  // A fresh state, so the 17 found in it can only have come from the file.
  ProblemState reread;
  ASSERT_EQ(openDocumentFile(target.toStdString(), reread), std::nullopt);
  EXPECT_EQ(reread.problem.aquiferThickness, 17.0f);

  // Save As again proposes the document's own path; Save writes without a dialog.
  trigger(kFileSaveAs);
  ASSERT_EQ(harness.dialogs.saveRequests.size(), 2u);
  // Now the whole path is proposed, where the document without a path offered only a name.
  EXPECT_EQ(harness.dialogs.saveRequests[1].proposedName, target);
  // Changed from 17 to 18 so that the second reading can tell a new write from the file left by
  // the first.
  state().problem.aquiferThickness = 18.0f;
  trigger(kFileSave);
  // Still two requests: the Save above found a path and asked nothing.
  EXPECT_EQ(harness.dialogs.saveRequests.size(), 2u);
  ASSERT_EQ(openDocumentFile(target.toStdString(), reread), std::nullopt);
  EXPECT_EQ(reread.problem.aquiferThickness, 18.0f);
}

// Two targets that cannot be written are tried in turn, a name already taken by a directory and a
// path whose parent folders do not exist. The document must keep its old name and path after both,
// or a later Save would go to a place that never worked.
TEST_F(DocumentCommandsTest, AFailedSaveSaysSoAndKeepsTheDocumentAsItWas) {
  const QString path = testing::writeCalculatedDocument(home, "kept.qlf");
  open(path);
  QDir().mkpath(home.path("folder.qlf"));
  harness.dialogs.saveAnswers.push_back(home.path("folder.qlf"));  // a directory as target
  trigger(kFileSaveAs);
  // The parent folders are not created on the user's behalf, which the last check of this test
  // confirms.
  harness.dialogs.saveAnswers.push_back(home.path("missing/dir/x.qlf"));
  trigger(kFileSaveAs);
  ASSERT_EQ(harness.dialogs.messages.size(), 2u);
  for (const auto& message : harness.dialogs.messages) {
    EXPECT_TRUE(message.text.startsWith("Failed to save document.")) << message.text.toStdString();
  }
  // The message names the target, so the user can see which path failed.
  EXPECT_TRUE(harness.dialogs.messages[1].text.contains("missing/dir/x.qlf"));
  EXPECT_EQ(testing::shownCaption(frame()), "kept.qlf - QUORLAN");
  EXPECT_EQ(doc().path(), path);
  EXPECT_FALSE(QFileInfo::exists(home.path("missing/dir/x.qlf")));
}

TEST_F(DocumentCommandsTest, ARecentDocumentThatCannotBeOpenedLeavesTheList) {
  const QString a = testing::writeCalculatedDocument(home, "a.qlf");
  const QString b = testing::writeCalculatedDocument(home, "b.qlf");
  open(a);
  open(b);
  // Removed after both openings, so the list still holds an entry whose file is gone.
  ASSERT_TRUE(QFile::remove(a));
  // The newest document comes first: b was opened last and has index 0, which puts a at index 1.
  harness.app->openCommands().OnOpenRecentFile(1);
  ASSERT_EQ(harness.dialogs.messages.size(), 1u);
  EXPECT_EQ(harness.app->recentFiles().entries(), std::vector<std::string>{b.toStdString()});
  // The stored settings are checked as well as the list in memory, since an entry dropped only
  // from memory would come back at the next start.
  EXPECT_EQ(AppSettings::recentFiles(4), std::vector<std::string>{b.toStdString()});
}

TEST_F(DocumentCommandsTest, ADroppedDocumentOpensAsOpenDoes) {
  const QString path = testing::writeCalculatedDocument(home, "dropped.qlf", 250.0f);
  // The drag events keep only a pointer to this object, so it has to outlive both of them.
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(path)});
  QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&frame(), &enter);
  // Qt offers a drop only to a widget that accepted the drag. The events are sent by hand here, so
  // the test has to check the acceptance itself.
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&frame(), &drop);
  // The opening need not be finished when the drop handler returns, so the caption is polled for
  // up to two seconds with events running meanwhile.
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return testing::shownCaption(frame()) == "dropped.qlf - QUORLAN"; }, 2000))
      << testing::shownCaption(frame()).toStdString();
  // Each unexpected message becomes a failure that carries its text, which says more than a count
  // would.
  for (const auto& m : harness.dialogs.messages) ADD_FAILURE() << m.text.toStdString();
  EXPECT_EQ(state().problem.wellDomainXMax, 250.0f);
}

TEST_F(DocumentCommandsTest, CalculateComputesAndRepaintsARefusalShowsItsMessageAndChangesNothing) {
  // The spy counts from this point on, so the repaints made while the application started are left
  // out.
  QSignalSpy repaints(&doc(), &CQuorlanDoc::changed);
  trigger(kCalculate);
  EXPECT_TRUE(harness.dialogs.messages.empty());
  EXPECT_EQ(state().display.headReady.stored(), 1);
  // One calculation gives one change signal, and the count below must stay at 1 after the refusal.
  EXPECT_EQ(repaints.count(), 1);

  state().problem.problemType = 0;
  // A length of zero cannot be calculated for problem type 0, and the refusal has to name the
  // field so the user can find it.
  state().problem.domainLength = 0.0f;
  const ProblemState before = state();
  trigger(kCalculate);
  ASSERT_EQ(harness.dialogs.messages.size(), 1u);
  EXPECT_TRUE(harness.dialogs.messages[0].text.contains("domainLength"));
  // A refused calculation keeps the earlier results too: the snapshot includes the ready flag set
  // by the first calculation.
  EXPECT_EQ(state(), before);
  EXPECT_EQ(repaints.count(), 1);
}

TEST_F(DocumentCommandsTest, ExitAfterWorkAsksAndDiscardClosesKeepingTheRecentList) {
  const QString path = testing::writeCalculatedDocument(home, "work.qlf");
  open(path);
  // The calculation is the work that makes the document count as changed. It provides the reason
  // for the question on exit.
  trigger(kCalculate);
  // Queued before the exit, because the question is asked while that command runs.
  harness.dialogs.messageAnswers.push_back(QMessageBox::Discard);
  trigger(kAppExit);
  EXPECT_FALSE(frame().isVisible());
  ASSERT_EQ(harness.dialogs.messages.size(), 1u);
  EXPECT_EQ(harness.dialogs.messages[0].text, "Save changes to work.qlf?");
  // Discard goes straight to closing, without a detour through Save As.
  EXPECT_TRUE(harness.dialogs.saveRequests.empty());
  EXPECT_EQ(AppSettings::recentFiles(4), std::vector<std::string>{path.toStdString()});
}

TEST_F(DocumentCommandsTest, AFailureInsideACommandIsShownAndTheProgramGoesOn) {
  // The hook runs inside the Open command, so its exception travels through the command's own
  // handling. If it got past that, it would leave the trigger call and fail the test.
  harness.dialogs.beforeOpenDialog = [] { throw std::bad_alloc(); };
  trigger(kFileOpen);
  ASSERT_EQ(harness.dialogs.messages.size(), 1u);
  EXPECT_EQ(harness.dialogs.messages[0].text, "Out of memory.");
  // A standard exception other than running out of memory is shown with its own text after a fixed
  // prefix.
  harness.dialogs.beforeOpenDialog = [] { throw std::runtime_error("disk on fire"); };
  trigger(kFileOpen);
  ASSERT_EQ(harness.dialogs.messages.size(), 2u);
  EXPECT_EQ(harness.dialogs.messages[1].text, "Command failed: disk on fire");
  // The hook would throw again at the next Open, so it is removed before the test checks that
  // ordinary commands still work.
  harness.dialogs.beforeOpenDialog = nullptr;
  trigger(kFileNew);
  EXPECT_EQ(testing::shownCaption(frame()), "Untitled - QUORLAN");
}

TEST_F(DocumentCommandsTest, OptionsCancelledKeepsThePictureAndConfirmedClearsItAndRepaints) {
  // Results and a picture have to exist before the two halves of the test can show them being kept
  // and then cleared.
  trigger(kCalculate);
  // Created after the calculation, so that repaint is not counted.
  QSignalSpy repaints(&doc(), &CQuorlanDoc::changed);
  trigger(kOptions);  // cancelled by the test's dialogs
  ASSERT_FALSE(harness.dialogs.execTitles.empty());
  EXPECT_EQ(harness.dialogs.execTitles.back(), "Quorlan Options");
  EXPECT_EQ(state().display.headReady.stored(), 1);
  EXPECT_TRUE(harness.app->pictureCache().holdsPicture());
  EXPECT_EQ(repaints.count(), 0);

  // The form is confirmed without altering a field, so it is the confirmation itself that clears
  // the results, not a changed value.
  harness.dialogs.then([](QDialog& dialog) {
    dialog.findChild<QAbstractButton*>("ok")->click();
    return dialog.result();
  });
  trigger(kOptions);
  EXPECT_EQ(state().display.headReady.stored(), 0);
  EXPECT_EQ(repaints.count(), 1);
}

// Ties a picture command to the file name its save dialog will be answered with.
struct PictureCommandCase {
  int id;
  const char* file;
};

TEST_F(DocumentCommandsTest, PictureCommandsOfTheMenusReachTheView) {
  trigger(kCalculate);
  const PictureCommandCase exports[] = {{kExportBmp, "p.bmp"},
                                        {kExportMetafile, "p.emf"},
                                        {kExportSvg, "p.svg"},
                                        {kExportPdf, "p.pdf"},
                                        {kExportPng, "p.png"}};
  for (const PictureCommandCase& c : exports) {
    // Failures inside the loop would otherwise all point at the same line without telling which
    // format they belong to.
    SCOPED_TRACE(c.file);
    harness.dialogs.saveAnswers.push_back(home.path(c.file));
    trigger(c.id);
    // A file that does not exist also has size 0 here, so this one check covers both a missing and
    // an empty export.
    EXPECT_GT(QFileInfo(home.path(c.file)).size(), 0);
  }
  // Emptied before each copy, so that an image from an earlier step cannot pass for the result.
  QApplication::clipboard()->clear();
  trigger(kCopyBmp);
  EXPECT_FALSE(QApplication::clipboard()->image().isNull());
  QApplication::clipboard()->clear();
  trigger(kCopyMetafile);
  ASSERT_NE(QApplication::clipboard()->mimeData(), nullptr);
  // The metafile copy is offered on the clipboard as SVG.
  EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat("image/svg+xml"));
  for (const auto& m : harness.dialogs.messages) ADD_FAILURE() << m.text.toStdString();
}

// Adds what the report tests share: the report file, the program's own window for it and the
// configured external viewer.
class ReportTest : public DocumentCommandsTest {
 protected:
  // The report is written under a fixed name in the process's current directory, and the window
  // title and the viewer's argument both use this absolute form.
  QString reportPath() const { return QDir::current().absoluteFilePath("test.rep"); }
  // Null until a report has first been shown in the program's own window, which lets the tests
  // tell a window never made from one that is closed.
  ReportWindow* window() { return doc().reports().window(); }
  bool windowShown() { return window() != nullptr && window()->isVisible(); }
  void setViewer(const QString& viewer) {
    // The temporary settings object writes its change to the file when it is destroyed at the end
    // of this statement, so the next report command can already read the viewer.
    QSettings(AppSettings::filePath(), QSettings::IniFormat).setValue("Settings/ReportViewer", viewer);
    harness.launcher.started.clear();  // the desktop databases refreshed at start
  }
  // An unreadable file gives an empty array, which fails the comparisons without a separate check.
  QByteArray reportBytes() const {
    QFile file(reportPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
};

TEST_F(ReportTest, WithoutAViewerTheReportIsShownInTheProgramsOwnWindow) {
  harness.launcher.started.clear();  // the desktop databases refreshed at start
  trigger(kReport);
  ASSERT_TRUE(reportBytes().startsWith(" REPORT FOR THE CALCULATION OF SREAMLINES AND EQUIPOTENTIALS"));
  ASSERT_TRUE(windowShown());
  EXPECT_EQ(window()->windowTitle(), reportPath());
  EXPECT_TRUE(window()->text()->isReadOnly());
  {
    // Columns line up when every character the report uses advances alike,
    // whatever the font calls itself.
    const QFontMetrics metrics(window()->text()->font());
    const QString shown = window()->text()->toPlainText();
    const int advance = metrics.horizontalAdvance(QLatin1Char('0'));
    // Each character is measured against the digit zero. The newline is skipped because it ends a
    // row and takes no column.
    for (const QChar c : shown) {
      if (c == QLatin1Char('\n')) continue;
      // The code number is printed, since a character that breaks the alignment may not be visible
      // in the output.
      ASSERT_EQ(metrics.horizontalAdvance(c), advance) << "character " << int{c.unicode()};
    }
  }
  // The file is decoded as Latin-1, one character per byte, so this compares the whole report and
  // not just its start.
  EXPECT_EQ(window()->text()->toPlainText(), QString::fromLatin1(reportBytes()));
  // The note explains why a viewer was not used. With none configured there is nothing to explain.
  EXPECT_TRUE(window()->note()->isHidden());
  EXPECT_TRUE(harness.launcher.started.empty());
  EXPECT_TRUE(harness.launcher.opened.empty());
  EXPECT_TRUE(harness.dialogs.messages.empty());

  // The next report shows in the same window.
  ReportWindow* first = window();
  // Another problem type gives another report text, so the check below fails if the reused window
  // keeps showing the first one.
  state().problem.problemType = 0;
  trigger(kReport);
  EXPECT_EQ(window(), first);
  EXPECT_TRUE(window()->text()->toPlainText().contains("Domenico and Palciauskas Solution"));
}

TEST_F(ReportTest, AConfiguredViewerGetsTheFileAndTheWindowStaysAwayWhileItRunsOrEndsWell) {
  setViewer("/usr/bin/mousepad");
  trigger(kReport);
  ASSERT_EQ(harness.launcher.started.size(), 1u);
  EXPECT_EQ(harness.launcher.started[0].program, "/usr/bin/mousepad");
  EXPECT_EQ(harness.launcher.started[0].arguments, QStringList{reportPath()});
  // Null and not merely hidden: a viewer that starts means the window is not even created.
  EXPECT_EQ(window(), nullptr);
  // Plays the end of the viewer with exit status 0, which must not bring up the window either.
  harness.launcher.endWatched(0);
  EXPECT_EQ(window(), nullptr);
  EXPECT_TRUE(harness.dialogs.messages.empty());
}

TEST_F(ReportTest, AViewerThatCannotStartOrEndsWithAnErrorLeavesTheReportToTheOwnWindow) {
  // The exit code counts only when the viewer starts, so the 0 in the first case is never used.
  // The code -1 stands for a crash, and the note is the exact text expected in the window.
  struct Case {
    bool starts;
    int exitCode;
    const char* note;
  };
  const Case cases[] = {
      {false, 0,
       "The viewer no-such-viewer could not be started (No such file or directory), so the report "
       "is shown here."},
      {true, 3, "The viewer no-such-viewer ended with exit status 3, so the report is shown here."},
      {true, -1, "The viewer no-such-viewer crashed, so the report is shown here."},
  };
  setViewer("no-such-viewer");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    // Closes the window left by the previous round, so that seeing it again belongs to this one.
    // On the first round there is none yet.
    if (window()) window()->close();
    harness.launcher.startSucceeds = c.starts;
    trigger(kReport);
    if (c.starts) {
      EXPECT_FALSE(windowShown()) << "not while the viewer runs";
      // Only now does the program learn how the viewer ended, so the window may appear from here
      // on.
      harness.launcher.endWatched(c.exitCode);
    }
    ASSERT_TRUE(windowShown());
    EXPECT_EQ(window()->windowTitle(), reportPath());
    EXPECT_EQ(window()->note()->text(), c.note);
    EXPECT_FALSE(window()->note()->isHidden());
    EXPECT_FALSE(window()->text()->toPlainText().isEmpty());
  }
  // The note in the window is the whole report of the trouble, with no message box on top of it.
  EXPECT_TRUE(harness.dialogs.messages.empty());
}

TEST_F(ReportTest, AReportThatCannotBeWrittenIsSaidSoAndShownNowhere) {
  ASSERT_TRUE(QDir().mkdir("test.rep"));  // a folder where the report should go
  trigger(kReport);
  ASSERT_EQ(harness.dialogs.messages.size(), 1u);
  EXPECT_TRUE(harness.dialogs.messages[0].text.contains("test.rep"));
  EXPECT_EQ(window(), nullptr);
  // Repeated with a viewer configured: the failed write has to stop the command before anything is
  // launched, or the viewer would be given a folder.
  setViewer("/usr/bin/mousepad");
  trigger(kReport);
  EXPECT_EQ(harness.dialogs.messages.size(), 2u);
  EXPECT_TRUE(harness.launcher.started.empty());
  EXPECT_EQ(window(), nullptr);
}

TEST_F(ReportTest, TheWindowSavesAWholeCopyAndSaysWhenItCannot) {
  trigger(kReport);
  ASSERT_TRUE(windowShown());
  const QString copy = home.path("copy.rep");
  harness.dialogs.answerSave(copy);
  window()->OnFileSaveAs();
  ASSERT_EQ(harness.dialogs.saveRequests.size(), 1u);
  EXPECT_EQ(harness.dialogs.saveRequests[0].defaultSuffix, "rep");
  QFile saved(copy);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // Compared byte for byte with the report on disk, so a copy that was cut short or re-encoded on
  // the way would fail.
  EXPECT_EQ(saved.readAll(), reportBytes());
  EXPECT_TRUE(harness.dialogs.messages.empty());

  // The first target lacks its parent folder and the second is itself a folder. Each must give one
  // message that names it.
  for (const QString& target : {home.path("no-folder/copy.rep"), home.path()}) {
    harness.dialogs.answerSave(target);
    window()->OnFileSaveAs();
  }
  ASSERT_EQ(harness.dialogs.messages.size(), 2u);
  EXPECT_TRUE(harness.dialogs.messages[0].text.contains("no-folder/copy.rep"));
  EXPECT_TRUE(harness.dialogs.messages[1].text.contains(home.path()));
  EXPECT_FALSE(QFileInfo::exists(home.path("no-folder")));

  harness.dialogs.answerSave(QString());  // cancelled
  window()->OnFileSaveAs();
  // An empty answer means the dialog was cancelled, so the count stays at the two failures from
  // above.
  EXPECT_EQ(harness.dialogs.messages.size(), 2u);
}

TEST_F(ReportTest, TheWindowPrintsOnThePrinterOrIntoAPdfFileWithoutOne) {
  trigger(kReport);
  ASSERT_TRUE(windowShown());
  window()->OnFilePrint();
  EXPECT_EQ(harness.printers.printDialogs, 1);
  EXPECT_TRUE(QFile::exists(harness.printers.outputFor("Office")));

  // A second application with a home of its own, because the printers have to be gone before the
  // start and the fixture's harness is already running.
  TemporaryHome other(true);
  AppHarness bare(other);
  bare.printers.names.clear();
  bare.printers.defaultName.clear();
  ASSERT_EQ(bare.start(), std::nullopt);
  bare.app->mainFrame()->action(kReport)->trigger();
  ReportWindow* shown = bare.app->document()->reports().window();
  ASSERT_NE(shown, nullptr);
  const QString pdf = other.path("report.pdf");
  bare.dialogs.answerSave(pdf);
  shown->OnFilePrint();
  EXPECT_EQ(bare.printers.printDialogs, 0);
  ASSERT_EQ(bare.dialogs.saveRequests.size(), 1u);
  // The report's own name with its suffix exchanged: test.rep gives test.pdf.
  EXPECT_EQ(bare.dialogs.saveRequests[0].proposedName, "test.pdf");
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // A PDF file begins with this signature, so the output is known to be a PDF and not the plain
  // report text.
  EXPECT_TRUE(file.readAll().startsWith("%PDF"));
  EXPECT_TRUE(bare.dialogs.messages.empty());
}

}  // namespace
}  // namespace quorlan
