/*
 * Runs the main window inside a test harness and checks what a user meets there: menus, shortcuts,
 * toolbar, status bar texts, lock indicators and help. Commands are reached through their numeric
 * ids, which the window's actions carry as data, so a menu item, a toolbar button and a key can be
 * traced to the same command. Dialogs do not wait for a person: a test queues an answer or a
 * handler in the harness first and then triggers the command that uses it. The last test needs no
 * window and holds the bundled guide against the list of field help texts.
 */
#include "app/main_frame.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QWhatsThis>
#include <set>

#include "app/command_ids.h"
#include "app/help_window.h"
#include "app_test_support.h"
#include "forms/field_help.h"

namespace quorlan {
namespace {

using namespace command;
using testing::AppHarness;
using testing::TemporaryHome;

class MainFrameTest : public ::testing::Test {
 protected:
  // A start that returns a value instead of nullopt counts as a failure, and the assertion then
  // keeps the test body from running, so frame() is not used on an application that did not start.
  void SetUp() override { ASSERT_EQ(harness.start(), std::nullopt); }
  CMainFrame& frame() { return *harness.app->mainFrame(); }

  // Has to come before the harness, which takes it in its constructor and is destroyed ahead of
  // it.
  TemporaryHome home;
  AppHarness harness{home};
};

// One line of the menu bar in a form that can be compared. The defaulted equality covers all four
// fields, so a wrong mnemonic, id, shortcut or enabled state each makes an entry differ.
struct MenuEntry {
  std::string path;  // menu titles and the item's text, joined by " / "; "---" for a separator
  int id;            // 0 for separators and submenus
  std::string shortcut;
  bool enabled;
  bool operator==(const MenuEntry&) const = default;
};

// GoogleTest finds this by argument lookup and uses it to print entries when a comparison fails;
// it has to stay in the namespace of MenuEntry for that.
void PrintTo(const MenuEntry& e, std::ostream* os) {
  *os << "{" << e.path << ", " << e.id << ", \"" << e.shortcut << "\", " << (e.enabled ? "on" : "off") << "}";
}

// Walks a menu depth first and appends its items in the order shown. A submenu adds no entry of
// its own, only its title to the path of its items: "&File" leads to "&File / Export graphic" and
// then to "&File / Export graphic / BMP file". Hidden actions are left out, so the list is what a
// user would see.
void collect(const QMenu* menu, const std::string& prefix, std::vector<MenuEntry>& entries) {
  for (QAction* action : menu->actions()) {
    if (!action->isVisible()) continue;
    if (action->isSeparator()) {
      // Separators are entered with fixed values, id 0 and enabled, so that their position is
      // checked but not their state.
      entries.push_back({prefix + " / ---", 0, "", true});
    } else if (action->menu()) {
      collect(action->menu(), prefix + " / " + action->text().toStdString(), entries);
    } else {
      // An action without data gives id 0, as the placeholder for missing examples does. Only the
      // first shortcut of an action is recorded here; the alternatives are covered by the
      // accelerator test.
      entries.push_back({prefix + " / " + action->text().toStdString(), action->data().toInt(),
                         action->shortcut().toString(QKeySequence::PortableText).toStdString(),
                         action->isEnabled()});
    }
  }
}

TEST_F(MainFrameTest, MenuBarHasEveryItemWithItsMnemonicShortcutAndState) {
  // The comparison is by position, so a new or moved menu item needs its entry at the same place
  // here. The enabled flags describe a fresh start with nothing to undo, cut or paste.
  const std::vector<MenuEntry> expected = {
      {"&File / &New", kFileNew, "Ctrl+N", true},
      {"&File / &Open...", kFileOpen, "Ctrl+O", true},
      {"&File / &Save", kFileSave, "Ctrl+S", true},
      {"&File / Save &As...", kFileSaveAs, "", true},
      {"&File / Export graphic / BMP file", kExportBmp, "", true},
      {"&File / Export graphic / Metafile file", kExportMetafile, "", true},
      {"&File / Export graphic / SVG file", kExportSvg, "", true},
      {"&File / Export graphic / PDF file", kExportPdf, "", true},
      {"&File / Export graphic / PNG file", kExportPng, "", true},
      {"&File / &Import elements...", kImportElements, "", true},  // the plan only
      {"&File / Export e&lements...", kExportElements, "", true},
      {"&File / ---", 0, "", true},
      {"&File / &Print...", kFilePrint, "Ctrl+P", true},
      {"&File / Print Pre&view", kFilePrintPreview, "", true},
      {"&File / P&rint Setup...", kFilePrintSetup, "", true},
      {"&File / ---", 0, "", true},
      {"&File / Recent File", kFileMruFirst, "", false},
      {"&File / ---", 0, "", true},
      {"&File / Exa&mples / No examples installed", 0, "", false},
      {"&File / E&xit", kAppExit, "", true},
      {"&Edit / &Undo", kEditUndo, "Ctrl+Z", false},
      {"&Edit / &Redo", kEditRedo, "Ctrl+Shift+Z", false},
      {"&Edit / ---", 0, "", true},
      {"&Edit / Cu&t", kEditCut, "Ctrl+X", false},
      {"&Edit / Copy As / BMP", kCopyBmp, "", true},
      {"&Edit / Copy As / Metafile", kCopyMetafile, "", true},
      {"&Edit / &Paste", kEditPaste, "Ctrl+V", false},
      {"&View / &Toolbar", kViewToolbar, "", true},
      {"&View / &Status Bar", kViewStatusBar, "", true},
      {"&View / ---", 0, "", true},
      {"&View / Scale", kScale, "", true},
      {"&View / Display", kDisplay, "", true},
      {"&View / Contours", kContours, "", true},
      {"&View / Annotations...", kAnnotations, "", true},
      {"&View / Show &analysis", kShowAnalysis, "", true},
      {"&View / ---", 0, "", true},
      {"&View / &Zoom to fit", kZoomToFit, "Ctrl+0", true},
      {"&View / Zoom &in", kZoomIn, "Ctrl++", true},
      {"&View / Zoom &out", kZoomOut, "Ctrl+-", true},
      {"&View / &Fill the frame", kFillFrame, "", true},
      {"&View / &True proportions", kTrueProportions, "", true},
      {"&View / ---", 0, "", true},
      {"&View / Edit &Wells", kEditWells, "", true},
      {"&View / &Elements / &Select", kElementSelect, "", true},
      {"&View / &Elements / &Well", kElementWell, "", true},
      {"&View / &Elements / &Head well", kElementHeadWell, "", true},
      {"&View / &Elements / &River", kElementRiver, "", true},
      {"&View / &Elements / &Drain", kElementDrain, "", true},
      {"&View / &Elements / W&all", kElementWall, "", true},
      {"&View / &Elements / &Leaky wall", kElementLeakyWall, "", true},
      {"&View / &Elements / Re&charge area", kElementRecharge, "", true},
      {"&View / &Elements / &Inhomogeneity", kElementInhomogeneity, "", true},
      {"&View / &Elements / Re&ference point", kElementReference, "", true},
      {"&View / &Elements / &Boundary line", kElementBoundary, "", true},
      {"&View / &Elements / ---", 0, "", true},
      {"&View / &Elements / Elements &window", kElementsWindow, "", true},
      {"Quorlan / Options", kOptions, "", true},
      {"Quorlan / Input", kInput, "", true},
      {"Quorlan / calculate", kCalculate, "F5", true},
      {"Quorlan / Report", kReport, "", true},
      {"Quorlan / ---", 0, "", true},
      {"Quorlan / Pathlines...", kPathlines, "", true},
      {"Quorlan / Capture zones...", kCaptureZones, "", true},  // the start problem is the plan
      {"Quorlan / Flow budget", kFlowBudget, "", false},
      {"Quorlan / Ages...", kAges, "", false},
      {"Quorlan / Uncertainty...", kUncertainty, "", true},
      {"&Help / &Help Topics", kHelpFinder, "", true},
      {"&Help / ---", 0, "", true},
      {"&Help / &About QUORLAN...", kAppAbout, "", true},
  };
  std::vector<MenuEntry> actual;
  for (QAction* top : frame().menuBar()->actions()) collect(top->menu(), top->text().toStdString(), actual);
  EXPECT_EQ(actual, expected);
}

struct AcceleratorCase {
  const char* keys;
  int id;
  bool enabled;
};

TEST_F(MainFrameTest, AcceleratorsReachTheirCommandsAndTheUnhandledOnesStayDisabled) {
  // Undo and Redo are disabled while there is no step to take.
  const AcceleratorCase cases[] = {
      {"Ctrl+N", kFileNew, true},
      {"Ctrl+O", kFileOpen, true},
      {"Ctrl+S", kFileSave, true},
      {"Ctrl+P", kFilePrint, true},
      {"Ctrl+Z", kEditUndo, false},
      {"Alt+Backspace", kEditUndo, false},
      {"Ctrl+Shift+Z", kEditRedo, false},
      {"Ctrl+Y", kEditRedo, false},
      {"Ctrl+X", kEditCut, false},
      {"Shift+Del", kEditCut, false},
      {"Ctrl+C", kEditCopy, false},
      {"Ctrl+Ins", kEditCopy, false},
      {"Ctrl+V", kEditPaste, false},
      {"Shift+Ins", kEditPaste, false},
      {"F6", kNextPane, false},
      {"Shift+F6", kPrevPane, false},
      {"F1", kHelp, true},
      {"Shift+F1", kContextHelp, true},
      {"F5", kCalculate, true},
      {"Ctrl+0", kZoomToFit, true},
      {"Ctrl++", kZoomIn, true},
      {"Ctrl+=", kZoomIn, true},
      {"Ctrl+-", kZoomOut, true},
  };
  for (const AcceleratorCase& c : cases) {
    SCOPED_TRACE(c.keys);
    const QKeySequence keys(QString::fromLatin1(c.keys));
    std::vector<int> owners;
    // Searches all actions below the window, not only those in menus, since some of these commands
    // have no menu item.
    for (QAction* action : frame().findChildren<QAction*>()) {
      if (action->shortcuts().contains(keys)) owners.push_back(action->data().toInt());
    }
    // Exactly one action may own a key sequence. Qt treats a shortcut shared by two enabled
    // actions as ambiguous and triggers neither, so a duplicate would silently disable the key.
    ASSERT_EQ(owners, std::vector<int>{c.id});
    EXPECT_EQ(frame().action(c.id)->isEnabled(), c.enabled);
  }
}

// Sends real key events instead of triggering actions, and follows one document through open,
// change, undo, redo, discard and recalculation. The steps build on each other: the caption's
// asterisk and the undo text at each point depend on the keys pressed before.
TEST_F(MainFrameTest, KeysReachTheirCommandsInTheWindow) {
  ASSERT_TRUE(harness.app->openDocumentFile(testing::writeCalculatedDocument(home, "keys.qlf")));
  frame().activateWindow();
  // Shortcuts work only in an active window, so the test stops here if the window does not become
  // active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame()));
  const ProblemState opened = harness.app->state();
  QTest::keyClick(&frame(), Qt::Key_Z, Qt::ControlModifier);  // nothing to undo after an open
  QTest::keyClick(&frame(), Qt::Key_F6);
  EXPECT_EQ(testing::shownCaption(frame()), "keys.qlf - QUORLAN");
  EXPECT_EQ(harness.app->state(), opened);

  harness.dialogs.then([](QDialog& dialog) {
    dialog.findChild<QAbstractButton*>("ok")->click();  // Options confirmed: the contours go
    return dialog.result();
  });
  frame().action(kOptions)->trigger();
  EXPECT_EQ(testing::shownCaption(frame()), "keys.qlf* - QUORLAN");
  EXPECT_EQ(frame().action(kEditUndo)->text(), "&Undo Options");
  // Alt+Backspace and Ctrl+Z are both keys for undo, and Ctrl+Y and Ctrl+Shift+Z both for redo.
  // Each of the four is used once on the Options step, with the state checked in between.
  QTest::keyClick(&frame(), Qt::Key_Backspace, Qt::AltModifier);
  EXPECT_EQ(harness.app->state(), opened);
  EXPECT_EQ(testing::shownCaption(frame()), "keys.qlf - QUORLAN");
  EXPECT_EQ(frame().action(kEditRedo)->text(), "&Redo Options");
  QTest::keyClick(&frame(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_FALSE(harness.app->state().display.headReady.isOn());
  QTest::keyClick(&frame(), Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(&frame(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_FALSE(harness.app->state().display.headReady.isOn());
  EXPECT_EQ(testing::shownCaption(frame()), "keys.qlf* - QUORLAN");

  // The redone Options step leaves the document modified, so Ctrl+N asks whether to save. The
  // answer has to be waiting before the key is pressed.
  harness.dialogs.messageAnswers.push_back(QMessageBox::Discard);
  QTest::keyClick(&frame(), Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(testing::shownCaption(frame()), "Untitled - QUORLAN");
  ASSERT_EQ(harness.dialogs.messages.size(), 1u);
  EXPECT_EQ(harness.dialogs.messages[0].text, "Save changes to keys.qlf?");
  EXPECT_FALSE(frame().action(kEditUndo)->isEnabled());
  // Switched off by hand so that the check after F5 can succeed only if the key really calculated.
  harness.app->state().display.headReady.set(false);
  QTest::keyClick(&frame(), Qt::Key_F5);  // calculate
  EXPECT_TRUE(harness.app->state().display.headReady.isOn());
  // The one message is still the earlier save question, so the calculation raised none.
  EXPECT_EQ(harness.dialogs.messages.size(), 1u);
}

TEST_F(MainFrameTest, ToolbarHoldsTheStandardButtonsWithTooltipsAndPrompts) {
  std::vector<int> ids;
  // Separators become 0, which makes the grouping of the buttons part of the comparison.
  for (QAction* action : frame().toolBar()->actions())
    ids.push_back(action->isSeparator() ? 0 : action->data().toInt());
  EXPECT_EQ(ids, (std::vector<int>{kFileNew, kFileOpen, kFileSave, 0, kEditCut, kEditCopy, kEditPaste, 0,
                                   kFilePrint, kAppAbout, kContextHelp, 0, kEditWells}));
  EXPECT_TRUE(frame().action(kEditWells)->isCheckable());
  EXPECT_EQ(frame().action(kFileNew)->toolTip(), "New");
  EXPECT_EQ(frame().action(kFileNew)->statusTip(), "Create a new document");
  EXPECT_EQ(frame().action(kContextHelp)->toolTip(), "Help");
  for (int id : {kEditCut, kEditCopy, kEditPaste}) {
    // The button is looked up from the action, and the cast gives null if the action is not on the
    // toolbar or is shown by another kind of widget; the assertion catches that before the pointer
    // is used.
    auto* button = qobject_cast<QToolButton*>(frame().toolBar()->widgetForAction(frame().action(id)));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled()) << id;
  }
  EXPECT_TRUE(frame().toolBar()->isMovable());
  EXPECT_TRUE(frame().toolBar()->isFloatable());
  EXPECT_EQ(frame().toolBar()->allowedAreas(), Qt::AllToolBarAreas);
  EXPECT_EQ(frame().toolBarArea(frame().toolBar()), Qt::TopToolBarArea);
}

// The bars begin visible, so the first trigger hides and the second shows again. The check mark
// and the bar itself are tested separately because either could change without the other.
TEST_F(MainFrameTest, ViewMenuShowsAndHidesTheBarsWithCheckMarks) {
  QAction* toolbar = frame().action(kViewToolbar);
  QAction* statusBar = frame().action(kViewStatusBar);
  EXPECT_TRUE(toolbar->isChecked());
  toolbar->trigger();
  EXPECT_FALSE(toolbar->isChecked());
  EXPECT_FALSE(frame().toolBar()->isVisible());
  toolbar->trigger();
  EXPECT_TRUE(frame().toolBar()->isVisible());
  statusBar->trigger();
  EXPECT_FALSE(statusBar->isChecked());
  EXPECT_FALSE(frame().statusBar()->isVisible());
}

TEST_F(MainFrameTest, CaptionIsUntitledBeforeAnyDocument) {
  EXPECT_EQ(testing::shownCaption(frame()), "Untitled - QUORLAN");
}

TEST_F(MainFrameTest, MessagePaneShowsPromptsOfStandardCommandsAndNothingForTheProgramsOwn) {
  EXPECT_EQ(frame().messageText(), "For Help, press F1");

  QAction* newAction = frame().action(kFileNew);
  QWidget* newButton = frame().toolBar()->widgetForAction(newAction);
  // Enter and leave events are sent straight to the button, so the result does not depend on where
  // the real mouse pointer is.
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QApplication::sendEvent(newButton, &enter);
  EXPECT_EQ(frame().messageText(), "Create a new document");
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(newButton, &leave);
  EXPECT_EQ(frame().messageText(), "For Help, press F1");

  QMenu* quorlanMenu = nullptr;
  for (QAction* top : frame().menuBar()->actions()) {
    if (top->text() == "Quorlan") quorlanMenu = top->menu();
  }
  ASSERT_NE(quorlanMenu, nullptr);
  // The menu has to be on screen before an item is made active, because highlighting the item is
  // what changes the message.
  quorlanMenu->popup(frame().mapToGlobal(QPoint(10, 10)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(quorlanMenu));
  quorlanMenu->setActiveAction(frame().action(kCalculate));
  // The program's own commands have no prompt, and the pane must then go blank: keeping the idle
  // text or the prompt of an earlier item would both fail here.
  EXPECT_EQ(frame().messageText(), "");
  quorlanMenu->close();

  QMenu* fileMenu = frame().recentFileMenu();
  fileMenu->popup(frame().mapToGlobal(QPoint(10, 10)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(fileMenu));
  fileMenu->setActiveAction(frame().action(kFileSaveAs));
  EXPECT_EQ(frame().messageText(), "Save the active document with a new name");
  fileMenu->close();
}

TEST_F(MainFrameTest, ContextHelpModeChangesTheIdleText) {
  frame().action(kContextHelp)->trigger();
  EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
  EXPECT_EQ(frame().messageText(), "Select an object on which to get Help");
  QWhatsThis::leaveWhatsThisMode();
  // The idle text need not be back at once after the mode ends, so this runs the event loop until
  // it is, for at most 2 seconds, and reports the text found if it does not return.
  EXPECT_TRUE(QTest::qWaitFor([&] { return frame().messageText() == "For Help, press F1"; }, 2000))
      << frame().messageText().toStdString();
}

TEST_F(MainFrameTest, LockIndicatorsFollowTheKeyboardAndStayBlankWhereItCannotBeRead) {
  // The three flags line up with panes 0, 1 and 2: true, false, true gives "CAP", an empty text
  // and "SCRL". The fake keyboard is changed first and updateIndicators() then reads it.
  harness.keyboard.state = LockState{true, false, true};
  frame().updateIndicators();
  EXPECT_EQ(frame().indicatorText(0), "CAP");
  EXPECT_EQ(frame().indicatorText(1), "");
  EXPECT_EQ(frame().indicatorText(2), "SCRL");
  harness.keyboard.state = LockState{false, true, false};
  frame().updateIndicators();
  EXPECT_EQ(frame().indicatorText(0), "");
  EXPECT_EQ(frame().indicatorText(1), "NUM");
  // An empty state stands for a keyboard that cannot be read. NUM was lit just before, so this
  // also shows that an old indicator is cleared and not left standing.
  harness.keyboard.state.reset();
  frame().updateIndicators();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(frame().indicatorText(i), "") << i;
}

TEST_F(MainFrameTest, HelpTopicsOpensTheBundledGuideAndAboutShowsTheVersion) {
  frame().action(kHelpFinder)->trigger();
  QWidget* help = frame().findChild<QWidget*>("HelpWindow");
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  auto* guide = help->findChild<QTextBrowser*>("guide");
  ASSERT_NE(guide, nullptr);
  EXPECT_TRUE(guide->toPlainText().contains("Wells in a uniform flow"));

  QString title, version;
  harness.dialogs.then([&](QDialog& dialog) {
    title = dialog.windowTitle();
    // If the label is missing, the version stays empty and the comparison below fails, instead of
    // the test crashing on a null pointer.
    if (auto* label = dialog.findChild<QLabel*>("version")) version = label->text();
    return int(QDialog::Accepted);
  });
  frame().action(kAppAbout)->trigger();
  EXPECT_EQ(title, "About QUORLAN");
  EXPECT_EQ(version, "QUORLAN  Version 1.0");
}

TEST_F(MainFrameTest, F1InADialogOpensTheGuideAtItsSectionUsableWhileTheDialogIsOpen) {
  // Filled in by the handler and checked after the command returns. They start out as failures, so
  // a handler that never runs or leaves early because no help window was found cannot pass.
  bool shownOverTheDialog = false;
  QString fragment;
  bool anchorInTheGuide = false;
  harness.dialogs.then([&](QDialog& dialog) {
    // The dialog is shown and made active by the handler, so that it can have a focus widget to
    // receive F1 as it would for a user. If nothing has the focus, the key goes to the dialog
    // itself.
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_F1);
    auto* help = dialog.findChild<HelpWindow*>();
    if (help == nullptr) return;
    // The help window must be a child of the dialog: a modal dialog blocks the other windows of
    // the application but not its own children, so the guide stays usable beside it.
    shownOverTheDialog = help->isVisible() && help->parentWidget() == &dialog;
    fragment = help->browser()->source().fragment();
    // A fragment alone does not prove that the section exists, so the loaded page is also searched
    // for an anchor of that name.
    anchorInTheGuide = help->browser()->toHtml().contains("name=\"" + fragment + "\"");
    dialog.reject();
  });
  frame().action(kInput)->trigger();  // the wells form of the start problem
  EXPECT_TRUE(shownOverTheDialog);
  EXPECT_EQ(fragment, "wells-flow");
  EXPECT_TRUE(anchorInTheGuide);
}

TEST(UserGuide, HasASectionForEveryDialog) {
  QFile guide(":/quorlan/help/guide.html");
  ASSERT_TRUE(guide.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(guide.readAll());
  std::set<std::string> dialogs;
  // Many fields can belong to one dialog; the set reduces them to one check for each dialog. A
  // dialog added to the field help texts is picked up here without a change to the test.
  for (const FieldHelp& help : fieldHelpTexts()) dialogs.insert(std::string(help.dialog));
  for (const std::string& dialog : dialogs) {
    const QString anchor = QString::fromStdString(dialogGuideSection(dialog));
    EXPECT_TRUE(html.contains("<a name=\"" + anchor + "\">")) << dialog;
  }
  // The report section is asked for by name, separately from the sections derived from the field
  // help texts.
  EXPECT_TRUE(html.contains("<a name=\"report\">"));
}

}  // namespace
}  // namespace quorlan
