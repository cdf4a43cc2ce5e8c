// What's This, tooltips and the guide in every dialog, found by walking the
// dialogs' widgets.
#include "forms_qt/dialog_help.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QWhatsThis>
#include <functional>
#include <memory>
#include <set>

#include "forms/field_help.h"
#include "forms_qt/analysis_dialogs.h"
#include "forms_qt/annotations_dialog.h"
#include "forms_qt/display_dialogs.h"
#include "forms_qt/flow_budget_dialog.h"
#include "forms_qt/general_section_dialog.h"
#include "forms_qt/parameter_dialogs.h"
#include "forms_qt/table_dialogs.h"
#include "forms_qt/well_rate_dialog.h"
#include "support/scripted_dialogs.h"

namespace quorlan {
namespace {

using testing::ScriptedDialogs;

// One dialog to check. The title is the window title expected and also the key to its section of
// the guide; make builds the dialog, and may first set up the state it is to show.
struct DialogCase {
  const char* title;
  std::function<std::unique_ptr<QDialog>(ProblemState&, DialogProvider&)> make;
};

// Serves the dialogs built from just the state and the dialog provider. The others in the list
// below need a prepared state or different arguments, and so bring their own function.
template <typename Dialog>
DialogCase dialogCase(const char* title) {
  return {title, [](ProblemState& state, DialogProvider& dialogs) -> std::unique_ptr<QDialog> {
            return std::make_unique<Dialog>(state, dialogs);
          }};
}

const DialogCase kDialogs[] = {
    dialogCase<COptionsDlg>("Quorlan Options"),
    dialogCase<CSingleFlowDlg>("Single Flow System"),
    dialogCase<CMultipleFlowDlg>("Multiple Flow System"),
    dialogCase<CLayeredFlowDlg>("Multiple flow systems in three-layers"),
    dialogCase<CWellsFlowDlg>("Wells in an uniform flow"),
    dialogCase<CGeneralSectionDlg>("General section"),
    {"General section",  // the page of points, where a profile is read
     [](ProblemState& state, DialogProvider& dialogs) -> std::unique_ptr<QDialog> {
       // Set before the dialog is built, so that it opens on this page. Fields on a page not shown
       // are skipped by isField, which is why one dialog is listed once for each form of the water
       // table.
       state.problem.general.waterTable = WaterTableForm::points;
       return std::make_unique<CGeneralSectionDlg>(state, dialogs);
     }},
    {"General section",  // the multiple flow systems' inputs
     [](ProblemState& state, DialogProvider& dialogs) -> std::unique_ptr<QDialog> {
       state.problem.general.waterTable = WaterTableForm::multiple;
       return std::make_unique<CGeneralSectionDlg>(state, dialogs);
     }},
    {"General section",  // the three layers' segments
     [](ProblemState& state, DialogProvider& dialogs) -> std::unique_ptr<QDialog> {
       state.problem.general.waterTable = WaterTableForm::layered;
       return std::make_unique<CGeneralSectionDlg>(state, dialogs);
     }},
    dialogCase<CWellTableDlg>("Well Information"),
    dialogCase<CSlopeTableDlg>("Slope specification"),
    dialogCase<CWellCountDlg>("No. of wells"),
    dialogCase<CSlopeCountDlg>("Number slopes"),
    dialogCase<CScaleDlg>("Scale"),
    dialogCase<CDisplayDlg>("Display Options"),
    dialogCase<CContoursDlg>("Contours"),
    {"Well Rate",
     [](ProblemState& state, DialogProvider& dialogs) -> std::unique_ptr<QDialog> {
       return std::make_unique<CWellRateDlg>(state, 1, dialogs);
     }},
    dialogCase<CAnnotationsDlg>("Annotations"),
    dialogCase<CPathlinesDlg>("Pathlines"),
    {"Pathlines",  // a section: along the water table
     [](ProblemState& state, DialogProvider& dialogs) -> std::unique_ptr<QDialog> {
       // Set here because the same dialog is also listed for the state as it starts; the two cases
       // share a title and are told apart by the number added to the test name.
       state.problem.problemType = 1;
       return std::make_unique<CPathlinesDlg>(state, dialogs);
     }},
    dialogCase<CCaptureZonesDlg>("Capture zones"),
    {"Flow budget",
     [](ProblemState&, DialogProvider&) -> std::unique_ptr<QDialog> {
       // This dialog takes a finished budget and no state, so one is filled in by hand: recharge
       // from 0 to 100, discharge from 100 to 200, and the hinge point between them at 100.
       analysis::SectionBudget budget;
       budget.rechargeAreas = {{0.0f, 100.0f}};
       budget.dischargeAreas = {{100.0f, 200.0f}};
       budget.hingePoints = {100.0f};
       budget.flowSystems = {{{0.0f, 100.0f}, {100.0f, 200.0f}, 1.0f, analysis::FlowSystemKind::regional}};
       return std::make_unique<CFlowBudgetDlg>(budget);
     }},
};

// Fields are what the user reads or edits: text fields, the values shown, check
// boxes, radio buttons, the tables, and the buttons that open another dialog; OK
// and Cancel are not, nor the corner button of a table that shows its row numbers.
bool isField(QWidget* widget, QDialog& dialog) {
  // Asks whether the widget would show once the dialog does, so a widget hidden on its own
  // account, or inside a hidden page, is left out.
  if (!widget->isVisibleTo(&dialog)) return false;  // the tables' cell editor while no cell is edited
  if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QTableWidget*>(widget)) return true;
  // A label counts as a shown value if it has an object name; plain captions have none and need no
  // help text.
  if (auto* label = qobject_cast<QLabel*>(widget)) return !label->objectName().isEmpty();
  if (qobject_cast<QAbstractButton*>(widget))
    return qobject_cast<QDialogButtonBox*>(widget->parentWidget()) == nullptr &&
           qobject_cast<QTableWidget*>(widget->parentWidget()) == nullptr;
  return false;
}

// Numbers carry their unit at the end: "(m)", "(m/d)", "(nodes)".
bool holdsANumber(QWidget* widget) {
  // Asked after isField, so the labels arriving here are the named ones that show values.
  return qobject_cast<QLineEdit*>(widget) || qobject_cast<QLabel*>(widget) ||
         qobject_cast<QTableWidget*>(widget);
}

class DialogHelpTest : public ::testing::TestWithParam<DialogCase> {
 protected:
  void SetUp() override {
    // Built here and not in a member initialiser, since the case may change the state first.
    dialog = GetParam().make(state, dialogs);
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    // Key presses and sizes mean something once the window is really on the screen, so the tests
    // wait for that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  }
  // The opener is kept outside the dialog, and the one set by a test refers to that test's local
  // variables. It has to be cleared before a later dialog could call it.
  void TearDown() override { setGuideOpener({}); }

  // The dialog is given references to the two members above it. Declared last, it is destroyed
  // first, while they still exist.
  ProblemState state;
  ScriptedDialogs dialogs;
  std::unique_ptr<QDialog> dialog;
};

TEST_P(DialogHelpTest, EveryFieldExplainsItselfInWhatsThisAndItsTooltip) {
  ASSERT_EQ(dialog->windowTitle(), GetParam().title);
  // A name without a colon, then a colon and a blank, the explanation, and a unit in parentheses
  // as the very last thing. A unit in the middle of the text, or a full stop after it, does not
  // match.
  const QRegularExpression unitAtTheEnd(QStringLiteral(R"(^[^:]+: .+ \([^()]+\)$)"));
  std::set<QString> texts;
  int fields = 0;
  for (QWidget* widget : dialog->findChildren<QWidget*>()) {
    if (!isField(widget, *dialog)) continue;
    ++fields;
    SCOPED_TRACE(widget->objectName().toStdString());
    const QString text = widget->whatsThis();
    EXPECT_FALSE(text.isEmpty());
    EXPECT_EQ(widget->toolTip(), text);
    // Inserting fails if the text is already there, which catches help copied from one field to
    // another.
    EXPECT_TRUE(texts.insert(text).second) << "the same text twice: " << text.toStdString();
    if (holdsANumber(widget)) {
      EXPECT_TRUE(unitAtTheEnd.match(text).hasMatch()) << text.toStdString();
    }
  }
  // Without this a dialog in which no field was recognised would pass, as the loop would check
  // nothing.
  EXPECT_GT(fields, 0);
  if (auto* table = dialog->findChild<QTableWidget*>()) {
    // The heads are table items and not widgets, so the walk above does not meet them.
    for (int c = 0; c < table->columnCount(); ++c) {
      const QTableWidgetItem* head = table->horizontalHeaderItem(c);
      EXPECT_FALSE(head->whatsThis().isEmpty()) << head->text().toStdString();
      EXPECT_EQ(head->toolTip(), head->whatsThis());
    }
  }
}

TEST_P(DialogHelpTest, ShiftF1AndTheHelpButtonAskWhatsThisAndF1OpensTheGuideAtTheDialogsSection) {
  EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
  QWidget* asked = nullptr;
  QString section;
  setGuideOpener([&](QWidget* from, const QString& at) {
    asked = from;
    section = at;
  });
  // The key goes where the user's typing would go, so the field in focus must let F1 through to
  // the dialog. A dialog without a focused field gets it directly.
  QWidget* focus = dialog->focusWidget() ? dialog->focusWidget() : dialog.get();
  QTest::keyClick(focus, Qt::Key_F1);
  // The opener receives the dialog itself, whichever field had the focus.
  EXPECT_EQ(asked, dialog.get());
  EXPECT_EQ(section.toStdString(), dialogGuideSection(GetParam().title));
  // Needed besides the comparison above, which would also hold if both sides were empty.
  EXPECT_FALSE(section.isEmpty());

  // Plain F1 must have opened the guide without also starting What's This.
  ASSERT_FALSE(QWhatsThis::inWhatsThisMode());
  QTest::keyClick(focus, Qt::Key_F1, Qt::ShiftModifier);
  EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
  // The mode belongs to the whole application, so it is ended here and does not carry over into
  // the next test.
  QWhatsThis::leaveWhatsThisMode();
}

INSTANTIATE_TEST_SUITE_P(EveryDialog, DialogHelpTest, ::testing::ValuesIn(kDialogs), [](const auto& info) {
  QString name = QString::fromLatin1(info.param.title);
  // Test names may hold letters and digits but no blanks or stops: "No. of wells" becomes
  // Noofwells.
  name.remove(QRegularExpression("[^A-Za-z0-9]"));
  // A dialog shown twice (for a section and for the plan) numbers its second case.
  int before = 0;
  // Counts the earlier cases with the same title, since test names must differ. The four general
  // sections become Generalsection, Generalsection2, Generalsection3 and Generalsection4.
  for (size_t k = 0; k < info.index; ++k) before += std::string(kDialogs[k].title) == info.param.title;
  return name.toStdString() + (before > 0 ? std::to_string(before + 1) : "");
});

TEST(TableHeads, FitTheirTextAtTheWindowsFontAndAreNeverNarrowerThanBefore) {
  ProblemState state;
  ScriptedDialogs dialogs;
  for (const TableKind kind : {TableKind::Wells, TableKind::Slopes}) {
    std::unique_ptr<TableDialog> table;
    if (kind == TableKind::Wells) {
      table = std::make_unique<CWellTableDlg>(state, dialogs);
    } else {
      table = std::make_unique<CSlopeTableDlg>(state, dialogs);
    }
    // Shown before measuring, so that the widths checked are those the user sees.
    table->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
    QTableWidget* grid = table->grid();
    const std::vector<TableColumn>& columns = tableColumns(kind);
    for (int c = 0; c < grid->columnCount(); ++c) {
      SCOPED_TRACE(columns[c].head);
      const QHeaderView* header = grid->horizontalHeader();
      EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c));
      // A twip is 1/1440 of an inch, so the width in pixels follows the screen's resolution: 800
      // twips at 96 dots per inch are 53 pixels, the fraction dropped.
      EXPECT_GE(grid->columnWidth(c), columns[c].widthTwips * grid->logicalDpiX() / 1440);
      const int textWidth = header->fontMetrics().horizontalAdvance(QString::fromUtf8(columns[c].head));
      // Strictly wider than the text, so that a head never fills its column from edge to edge.
      EXPECT_GT(header->sectionSize(c), textWidth);
    }
  }
}

}  // namespace
}  // namespace quorlan
