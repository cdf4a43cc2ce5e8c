// Start-up: the recent list across restarts, the command-line forms, and the
// desktop registration.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

#include "app/app_settings.h"
#include "app/command_ids.h"
#include "app/desktop_registration.h"
#include "app/main_frame.h"
#include "app/quorlan_doc.h"
#include "app_test_support.h"

namespace quorlan {
namespace {

using namespace command;
using testing::AppHarness;
using testing::TemporaryHome;

// The File menu also holds Exit and the examples submenu, so entries are picked by the start of
// their object name. Hidden ones are left out, which makes the result empty while no document has
// been opened.
QStringList recentMenuTexts(const CMainFrame& frame) {
  QStringList texts;
  for (QAction* action : frame.recentFileMenu()->actions()) {
    if (action->isVisible() && action->objectName().startsWith("recentFile")) texts << action->text();
  }
  return texts;
}

TEST(AppStartup, StartsUntitledOnTheStartValuesAndShowsTheWindow) {
  TemporaryHome home;
  AppHarness harness(home);
  EXPECT_EQ(harness.start(), std::nullopt);
  EXPECT_TRUE(harness.app->mainFrame()->isVisible());
  EXPECT_EQ(testing::shownCaption(*harness.app->mainFrame()), "Untitled - QUORLAN");
  EXPECT_EQ(harness.app->state(), ProblemState());
}

// Opens five documents in one run and expects the second run to list the last four, newest first.
// The paths are kept in opening order, so paths[4] is five.qlf and paths[0], one.qlf, is the one
// that drops out.
TEST(AppStartup, TheFourMostRecentDocumentsSurviveARestart) {
  TemporaryHome home;
  QStringList paths;
  for (const char* name : {"one.qlf", "two.qlf", "three.qlf", "four.qlf", "five.qlf"}) {
    paths << testing::writeCalculatedDocument(home, name);
  }
  {
    // The inner scope destroys the first application before the second is built, so the second can
    // take its list only from what was stored on disk.
    AppHarness first(home);
    ASSERT_EQ(first.start(), std::nullopt);
    EXPECT_EQ(recentMenuTexts(*first.app->mainFrame()), QStringList());
    for (const QString& path : paths) ASSERT_TRUE(first.app->openDocumentFile(path));
    first.app->OnAppExit();
  }
  // A missing settings file becomes an empty string, which stops the test at the next line. The
  // comparison after it also proves that the settings went to the temporary home.
  const QString settings = QFile::exists(AppSettings::filePath()) ? AppSettings::filePath() : QString();
  ASSERT_FALSE(settings.isEmpty());
  EXPECT_EQ(settings, home.configHome() + "/KORVELIN Applications/QUORLAN.conf");

  AppHarness second(home);
  ASSERT_EQ(second.start(), std::nullopt);
  const std::vector<std::string> expected = {paths[4].toStdString(), paths[3].toStdString(),
                                             paths[2].toStdString(), paths[1].toStdString()};
  EXPECT_EQ(second.app->recentFiles().entries(), expected);
  const QStringList texts = recentMenuTexts(*second.app->mainFrame());
  ASSERT_EQ(texts.size(), 4);
  EXPECT_TRUE(texts[0].startsWith("&1 ")) << texts[0].toStdString();
  EXPECT_TRUE(texts[0].endsWith("five.qlf"));
  EXPECT_TRUE(texts[3].startsWith("&4 "));
  // The three characters taken off are the "&1 " in front of the name, so the name itself may have
  // at most 30.
  for (const QString& text : texts) EXPECT_LE(text.size() - 3, 30) << text.toStdString();

  // Choosing an entry opens it.
  second.app->openCommands().OnOpenRecentFile(2);
  // The index counts from 0 in the newest-first list: five, four, three, so 2 is three.qlf.
  EXPECT_EQ(testing::shownCaption(*second.app->mainFrame()), "three.qlf - QUORLAN");
}

// start() returns nothing while the program is to go on, and an exit status when it is to end.
// With a missing file the main frame has been created by then but is never shown, so the frame can
// still be asked for its visibility.
TEST(AppStartup, AFileOnTheCommandLineIsOpenedAndAFailureEndsTheProgram) {
  TemporaryHome home;
  const QString path = testing::writeCalculatedDocument(home, "start.qlf", 400.0f);
  {
    AppHarness harness(home);
    EXPECT_EQ(harness.start({path}), std::nullopt);
    EXPECT_EQ(testing::shownCaption(*harness.app->mainFrame()), "start.qlf - QUORLAN");
    EXPECT_EQ(harness.app->state().problem.wellDomainXMax, 400.0f);
  }
  AppHarness harness(home);
  EXPECT_EQ(harness.start({home.path("absent.qlf")}), 1);
  ASSERT_EQ(harness.dialogs.messages.size(), 1u);
  EXPECT_EQ(harness.dialogs.messages[0].text, home.path("absent.qlf") + " was not found.");
  EXPECT_FALSE(harness.app->mainFrame()->isVisible());
}

// The page size of the first page of a PDF file, from its MediaBox.
QSizeF pdfPageSize(const QString& path) {
  // Searches the raw bytes for the first "/MediaBox" and takes the numbers between its brackets as
  // left, bottom, right and top. "[0 0 842 595]" gives 842 x 595. An unreadable file, a missing
  // box or another count of numbers gives a default QSizeF, for which isEmpty() is true, so
  // callers check that before comparing sides.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  const qsizetype at = bytes.indexOf("/MediaBox");
  if (at < 0) return {};
  const qsizetype open = bytes.indexOf('[', at);
  const qsizetype close = bytes.indexOf(']', open);
  // simplified() turns each run of white space, line breaks included, into one space; without it
  // split() would yield empty pieces and the count of four would fail.
  const QList<QByteArray> numbers = bytes.mid(open + 1, close - open - 1).simplified().split(' ');
  if (numbers.size() != 4) return {};
  return {numbers[2].toDouble() - numbers[0].toDouble(), numbers[3].toDouble() - numbers[1].toDouble()};
}

// Lab is the default but second in the list, so printing on the first printer found would fail the
// test. Status 0 from start() means the program ended after printing, without a print dialog or a
// visible window.
TEST(AppStartup, PrintFlagPrintsOneLandscapePageOnTheDefaultPrinterAndEnds) {
  TemporaryHome home;
  const QString path = testing::writeCalculatedDocument(home, "print.qlf");
  AppHarness harness(home);
  harness.printers.names = {"Office", "Lab"};
  harness.printers.defaultName = "Lab";
  EXPECT_EQ(harness.start({"/p", path}), 0);
  EXPECT_EQ(harness.printers.printDialogs, 0);
  EXPECT_FALSE(harness.app->mainFrame()->isVisible());
  const QSizeF page = pdfPageSize(harness.printers.outputFor("Lab"));
  ASSERT_FALSE(page.isEmpty());
  EXPECT_GT(page.width(), page.height());
  EXPECT_FALSE(QFile::exists(harness.printers.outputFor("Office")));
}

// One row of the failure table. printers comes last and has a default, so a row leaves it out
// unless it needs a system without printers.
struct PrintFailureCase {
  const char* name;
  QStringList arguments;  // "FILE" stands for the document
  QString defaultPrinter;
  std::string error;
  QStringList printers{"Office"};
};
// GoogleTest finds this function by its parameter type and prints the case name in failure
// messages instead of the bytes of the struct.
void PrintTo(const PrintFailureCase& c, std::ostream* os) {
  *os << c.name;
}

class PrintFailureTest : public ::testing::TestWithParam<PrintFailureCase> {};

// The default printer and the printer list are set before start(), which does the whole print run
// and returns the status. A print command has no user in front of it, so the reason is expected on
// the error stream and neither a message box nor a save dialog may appear.
TEST_P(PrintFailureTest, SaysWhyOnTheErrorStreamAndEndsWithStatusOne) {
  TemporaryHome home;
  const QString path = testing::writeCalculatedDocument(home, "doc.qlf");
  AppHarness harness(home);
  harness.printers.defaultName = GetParam().defaultPrinter;
  harness.printers.names = GetParam().printers;
  QStringList arguments = GetParam().arguments;
  // replaceInStrings also replaces inside longer words: "FILE.missing" becomes the path of doc.qlf
  // with ".missing" after it, which names no file. The expected error text below gets the same
  // replacement.
  arguments.replaceInStrings("FILE", path);
  EXPECT_EQ(harness.start(arguments), 1);
  EXPECT_EQ(QString::fromStdString(harness.err.str()),
            QString::fromStdString(GetParam().error).replace("FILE", path));
  EXPECT_TRUE(harness.dialogs.messages.empty());
  EXPECT_TRUE(harness.dialogs.saveRequests.empty()) << "no PDF file is offered";
  EXPECT_FALSE(QFile::exists(harness.printers.outputFor("Office")));
}

// "Basement" is not in the printer list, and the UnknownPrinter row keeps Office as default to
// show that an unknown name does not fall back to it. The closing {} in two rows replaces the
// default list with an empty one. The last argument names each test after its row, so names must
// be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Forms, PrintFailureTest,
    ::testing::Values(PrintFailureCase{"NoDefaultPrinter", {"/p", "FILE"}, "", "no default printer\n"},
                      PrintFailureCase{"MissingDocument",
                                       {"/p", "FILE.missing"},
                                       "Office",
                                       "FILE.missing was not found.\n"},
                      PrintFailureCase{"UnknownPrinter",
                                       {"/pt", "FILE", "Basement", "winspool", "LPT1:"},
                                       "Office",
                                       "printer not found: Basement\n"},
                      PrintFailureCase{"NoPrinterAtAll", {"/p", "FILE"}, "", "no default printer\n", {}},
                      PrintFailureCase{"NoPrinterAtAllForPrintTo",
                                       {"/pt", "FILE", "Basement", "winspool", "LPT1:"},
                                       "",
                                       "printer not found: Basement\n",
                                       {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The words after the flag are the file, the printer, the driver and the port. The flag is given
// with a dash here and with a slash in the failure table, so both spellings are run through to the
// printer.
TEST(AppStartup, PrintToFlagPrintsOnTheNamedPrinter) {
  TemporaryHome home;
  const QString path = testing::writeCalculatedDocument(home, "to.qlf");
  AppHarness harness(home);
  harness.printers.names = {"Office", "Plotter"};
  EXPECT_EQ(harness.start({"-pt", path, "Plotter", "drv", "port"}), 0);
  EXPECT_TRUE(QFile::exists(harness.printers.outputFor("Plotter")));
  EXPECT_FALSE(QFile::exists(harness.printers.outputFor("Office")));
}

// The first start writes into an empty data folder and the second start uses the same home, so it
// finds the files of the first. The second launcher is a new object, and its empty list therefore
// speaks for the second start alone.
TEST(DesktopRegistration, WritesTheEntryTheTypeAndTheIconsOnceAndRefreshesTheDatabases) {
  TemporaryHome home;
  {
    AppHarness harness(home);
    ASSERT_EQ(harness.start(), std::nullopt);
    QFile entry(home.dataHome() + "/applications/quorlan.desktop");
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    // The newlines on both sides pin a complete line, so a longer value or a key that merely ends
    // in "Name" would not match.
    EXPECT_TRUE(text.contains("\nName=QUORLAN\n"));
    // The quoted path is the harness's programPath, and %f is the desktop's placeholder for one
    // file. The second Exec line carries /p and so belongs to a print action.
    EXPECT_TRUE(text.contains("\nExec=\"/opt/quorlan/bin/quorlan\" %f\n"));
    EXPECT_TRUE(text.contains("\nExec=\"/opt/quorlan/bin/quorlan\" /p %f\n"));
    EXPECT_TRUE(text.contains("\nMimeType=application/x-quorlan;\n"));
    QFile mime(home.dataHome() + "/mime/packages/quorlan.xml");
    ASSERT_TRUE(mime.open(QIODevice::ReadOnly));
    const QByteArray xml = mime.readAll();
    EXPECT_TRUE(xml.contains("<glob pattern=\"*.qlf\"/>"));
    EXPECT_TRUE(xml.contains("<comment>Quorla Document</comment>"));
    EXPECT_TRUE(QFileInfo(home.dataHome() + "/icons/hicolor/scalable/apps/quorlan.svg").size() > 0);
    EXPECT_TRUE(
        QFileInfo(home.dataHome() + "/icons/hicolor/scalable/mimetypes/application-x-quorlan.svg").size() >
        0);

    // The size is asserted first because the lines below index the list. The /usr/bin/ prefix is
    // added by FakeLauncher::findExecutable.
    ASSERT_EQ(harness.launcher.started.size(), 2u);
    EXPECT_EQ(harness.launcher.started[0].program, "/usr/bin/update-mime-database");
    EXPECT_EQ(harness.launcher.started[0].arguments, QStringList{home.dataHome() + "/mime"});
    EXPECT_EQ(harness.launcher.started[1].program, "/usr/bin/update-desktop-database");
  }
  // Everything in place: nothing written, nothing started.
  AppHarness again(home);
  ASSERT_EQ(again.start(), std::nullopt);
  EXPECT_TRUE(again.launcher.started.empty());
}

TEST(DesktopRegistration, MissingDatabaseToolsAreNoError) {
  TemporaryHome home;
  AppHarness harness(home);
  // With the list empty, findExecutable returns an empty string for every name. This must happen
  // before start(), which does the registration.
  harness.launcher.executables.clear();
  ASSERT_EQ(harness.start(), std::nullopt);
  EXPECT_TRUE(harness.launcher.started.empty());
  EXPECT_EQ(harness.err.str(), "");
}

TEST(DesktopRegistration, ExecQuotingEscapesWhatTheDesktopWouldExpand) {
  EXPECT_EQ(desktopExecQuoted("/opt/my apps/quorlan"), "\"/opt/my apps/quorlan\"");
  // A dollar or a quote inside the quotes needs a backslash, and the desktop file's own string
  // rules need that backslash doubled, so "$x" becomes two backslashes and "$x". A percent sign
  // would start a field code such as %f and is doubled: "100%" becomes "100%%". The space in the
  // line above needs only the quotes.
  EXPECT_EQ(desktopExecQuoted("/opt/$x/100%/q\"t"), "\"/opt/\\\\$x/100%%/q\\\\\"t\"");
}

// The first block leaves a registration and a settings file behind, and the second application on
// the same home removes them. The file check between the two keeps the later "does not exist"
// check from passing merely because nothing was ever written.
TEST(DesktopRegistration, UnregisterRemovesTheRegistrationAndTheSettings) {
  TemporaryHome home;
  {
    AppHarness harness(home);
    ASSERT_EQ(harness.start(), std::nullopt);
    harness.app->openDocumentFile(testing::writeCalculatedDocument(home, "x.qlf"));
  }
  ASSERT_TRUE(QFile::exists(AppSettings::filePath()));
  AppHarness harness(home);
  EXPECT_EQ(harness.start({"/Unregister"}), 0);
  EXPECT_EQ(harness.out.str(),
            "System registry entries have been removed and the INI file (if any) was deleted.\n");
  EXPECT_FALSE(QFile::exists(AppSettings::filePath()));
  EXPECT_FALSE(QFile::exists(home.dataHome() + "/applications/quorlan.desktop"));
  EXPECT_FALSE(QFile::exists(home.dataHome() + "/mime/packages/quorlan.xml"));
  // Unregistering ends before a main frame is created, unlike a failed open, where the frame
  // exists but stays hidden. harness.frame() would dereference null here.
  EXPECT_EQ(harness.app->mainFrame(), nullptr);
}

TEST(DesktopRegistration, UnregisterSaysWhenSomethingStays) {
  TemporaryHome home;
  // A folder where the desktop entry would be cannot be removed as a file.
  QDir().mkpath(home.dataHome() + "/applications/quorlan.desktop/inside");
  AppHarness harness(home);
  // The status has to be 1 and the text has to say so even if the other parts could be removed.
  EXPECT_EQ(harness.start({"-unregserver"}), 1);
  EXPECT_EQ(harness.out.str(), "Not all of the system registry entries (or INI file) were removed.\n");
}

}  // namespace
}  // namespace quorlan
