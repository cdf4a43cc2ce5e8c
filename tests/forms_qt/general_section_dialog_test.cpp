// The general section's form: its layer table and its water table in each of its
// ways, driven as a user would, and what OK stores or refuses.
#include "forms_qt/general_section_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <functional>

#include "forms_qt/form_commands.h"
#include "model/same_bits.h"
#include "support/scripted_dialogs.h"

namespace quorlan {
namespace {

using testing::click;
using testing::pressOk;
using testing::ScriptedDialogs;
using testing::setText;

ProblemState generalSectionState() {
  ProblemState s;
  s.problem.problemType = 4;
  s.problem.domainLength = 200.0f;
  s.problem.general.layers = {{12.0f, 3.0f, 0.3f, 0.0f, 0.0f}, {20.0f, 40.0f, 40.0f, 0.01f, 0.25f}};
  s.problem.general.points = {{0.0f, 33.0f}, {100.0f, 35.0f}, {200.0f, 32.0f}};
  s.display.headReady.set(true);
  s.display.psiReady.set(true);
  return s;
}

CGeneralSectionDlg& generalDialog(QDialog& dialog) {
  auto* general = qobject_cast<CGeneralSectionDlg*>(&dialog);
  if (general == nullptr) throw std::runtime_error("not the general section's form");
  return *general;
}

void setCell(QTableWidget* table, int row, int column, const char* text) {
  QTableWidgetItem* item = table->item(row, column);
  if (item == nullptr) table->setItem(row, column, item = new QTableWidgetItem);
  item->setText(QString::fromUtf8(text));
}

void choose(CGeneralSectionDlg& form, WaterTableForm way) {
  form.waterTableChoice()->setCurrentIndex(static_cast<int>(way));
}

// Runs the form through the Input command with `fill` before OK.
ProblemState afterForm(ProblemState state, ScriptedDialogs& dialogs,
                       const std::function<void(CGeneralSectionDlg&)>& fill) {
  dialogs.then([&](QDialog& dialog) {
    CGeneralSectionDlg& form = generalDialog(dialog);
    fill(form);
    pressOk(form);
  });
  OnInput(state, dialogs, nullptr);
  return state;
}

TEST(GeneralSectionForm, ShowsTheLayersWithTheirUnitsAndStoresTheEditedTableAndWaterTable) {
  const ProblemState before = generalSectionState();
  ScriptedDialogs dialogs;
  const ProblemState after = afterForm(before, dialogs, [](CGeneralSectionDlg& form) {
    QTableWidget* layers = form.layerTable();
    ASSERT_EQ(layers->rowCount(), 2);
    EXPECT_EQ(layers->horizontalHeaderItem(0)->text(), "Thickness (m)");
    EXPECT_EQ(layers->horizontalHeaderItem(3)->text(), "Decay A (1/m)");
    EXPECT_EQ(layers->horizontalHeaderItem(2)->whatsThis(),
              "Kz: the layer's vertical hydraulic conductivity at its top; above 0 (m/d)");
    EXPECT_EQ(layers->item(1, 4)->text(), "0.25");
    // A copy of the first layer goes below it; then its values change.
    layers->setCurrentCell(0, 1);
    click(form, "addLayer");
    ASSERT_EQ(layers->rowCount(), 3);
    EXPECT_EQ(layers->item(1, 0)->text(), "12");
    setCell(layers, 1, 0, "5.5");
    setCell(layers, 1, 3, " 0.002 ");
    choose(form, WaterTableForm::points);
    form.pointTable()->setCurrentCell(0, 0);
    click(form, "addPoint");  // halfway between the first two
    setText(form, "waterTableSmoothing", "7");
  });
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messageTexts().join("\n").toStdString();
  GeneralSection expected = before.problem.general;
  expected.layers.insert(expected.layers.begin() + 1, {5.5f, 3.0f, 0.3f, 0.002f, 0.0f});
  expected.waterTable = WaterTableForm::points;
  expected.points.insert(expected.points.begin() + 1, {50.0f, 34.0f});
  expected.smoothing = 7.0f;
  EXPECT_EQ(after.problem.general, expected);
  EXPECT_FALSE(after.display.headReady.isOn()) << "the results no longer belong to the problem";
}

TEST(GeneralSectionForm, OkWithNothingEditedKeepsEveryValueBitForBit) {
  ProblemState before = generalSectionState();
  // More digits than a cell shows.
  before.problem.general.layers[0].kx = 0.123456789f;
  before.problem.general.sines = {{1.0f / 3.0f, 2.718281828f}};
  before.problem.general.slope = 1e-7f / 3.0f;
  ScriptedDialogs dialogs;
  const ProblemState after = afterForm(before, dialogs, [](CGeneralSectionDlg&) {});
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(sameBits(after.problem, before.problem));
}

TEST(GeneralSectionForm, EachWayOfTheWaterTableStoresItsOwnPage) {
  struct Case {
    const char* name;
    std::function<void(CGeneralSectionDlg&)> fill;
    std::function<void(ProblemDefinition&)> expected;
  };
  const Case cases[] = {
      {"SlopeAndSines",
       [](CGeneralSectionDlg& form) {
         choose(form, WaterTableForm::sines);
         setText(form, "waterTableSlope", "0.01");
         click(form, "addSine");
         setCell(form.sineTable(), 1, 0, "2");
         setCell(form.sineTable(), 1, 1, "7.5");
         // The points page is not read: a bad cell there refuses nothing.
         setCell(form.pointTable(), 0, 0, "not a number");
       },
       [](ProblemDefinition& p) {
         p.general.waterTable = WaterTableForm::sines;
         p.general.slope = 0.01f;
         p.general.sines.push_back({2.0f, 7.5f});
       }},
      {"SingleFlowSystemsSlope",
       [](CGeneralSectionDlg& form) {
         choose(form, WaterTableForm::single);
         setText(form, "single.slopeOrAmplitude", "0.03");
       },
       [](ProblemDefinition& p) {
         p.general.waterTable = WaterTableForm::single;
         p.slopeOrAmplitude = 0.03f;
       }},
      {"MultipleFlowSystemsSine",
       [](CGeneralSectionDlg& form) {
         choose(form, WaterTableForm::multiple);
         setText(form, "multiple.rightHead", "15");
         setText(form, "multiple.slopeOrAmplitude", "2");
         setText(form, "multiple.sineWaveCount", "3.5");
       },
       [](ProblemDefinition& p) {
         p.general.waterTable = WaterTableForm::multiple;
         p.rightHead = 15.0f;
         p.slopeOrAmplitude = 2.0f;
         p.sineWaveCount = 3.5f;
       }},
      {"ThreeLayersSegmentsThroughTheirTable",
       [](CGeneralSectionDlg& form) {
         choose(form, WaterTableForm::layered);
         // The segments are the three-layer section's table, opened from the page
         // (and cancelled here, which keeps them).
         click(form, "segmentSpecification");
       },
       [](ProblemDefinition& p) { p.general.waterTable = WaterTableForm::layered; }},
      {"PointsRemoved",
       [](CGeneralSectionDlg& form) {
         choose(form, WaterTableForm::points);
         form.pointTable()->setCurrentCell(1, 1);
         click(form, "removePoint");
       },
       [](ProblemDefinition& p) {
         p.general.waterTable = WaterTableForm::points;
         p.general.points.erase(p.general.points.begin() + 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProblemState before = generalSectionState();
    ScriptedDialogs dialogs;
    const ProblemState after = afterForm(before, dialogs, c.fill);
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messageTexts().join("\n").toStdString();
    EXPECT_EQ(dialogs.execTitles.back(), std::string(c.name).starts_with("ThreeLayers") ? "Slope specification"
                                                                                        : "General section");
    ProblemDefinition expected = before.problem;
    c.expected(expected);
    EXPECT_EQ(after.problem, expected);
  }
}

// A refused OK shows the calculation's own words (or the table's), selects the cell
// or field they name, keeps the form open and stores nothing.
TEST(GeneralSectionForm, RefusesWithTheCalculationsWordsSelectingTheCellAndStoresNothing) {
  struct Case {
    const char* name;
    std::function<void(CGeneralSectionDlg&)> fill;
    const char* message;
    const char* table;  // the table whose cell is selected, or the field with the focus
    int row = -1;
    int column = -1;
  };
  const Case cases[] = {
      {"ZeroKz", [](CGeneralSectionDlg& form) { setCell(form.layerTable(), 1, 2, "0"); },
       "Layer 2's Kz (layers[1].kz) is 0; it must be above 0.", "layerTable", 1, 2},
      {"PorosityAboveOne", [](CGeneralSectionDlg& form) { setCell(form.layerTable(), 0, 4, "1.5"); },
       "Layer 1's porosity (layers[0].porosity) is 1.5; it must be at most 1 (0 takes the section's).", "layerTable",
       0, 4},
      {"NotANumber", [](CGeneralSectionDlg& form) { setCell(form.layerTable(), 0, 3, "fast"); },
       "Please enter a number.", "layerTable", 0, 3},
      {"PointsGoingBack",
       [](CGeneralSectionDlg& form) {
         choose(form, WaterTableForm::points);
         setCell(form.pointTable(), 2, 0, "90");
       },
       "x of point 3 of the water table is 90; the points' x must increase.", "waterTablePoints", 2, 0},
      {"OnePoint",
       [](CGeneralSectionDlg& form) {
         choose(form, WaterTableForm::profile);
         click(form, "removePoint");
         click(form, "removePoint");
       },
       "The water table has 1 points (waterTablePoints); it needs at least 2.", nullptr},
      {"NegativeSmoothing",
       [](CGeneralSectionDlg& form) {
         choose(form, WaterTableForm::points);
         setText(form, "waterTableSmoothing", "-2");
       },
       "The smoothing length (waterTableSmoothing) is -2; it must be 0 or above.", "waterTableSmoothing"},
      {"HugeSine", [](CGeneralSectionDlg& form) { setCell(form.sineTable(), 0, 1, "3e25"); },
       "The number of waves of sine 1 (waterTableSines) is 3e+025; the general section takes sizes up to 1e20.",
       "waterTableSines", 0, 1},
      {"MultiplesHead",
       [](CGeneralSectionDlg& form) {
         choose(form, WaterTableForm::multiple);
         setText(form, "multiple.rightHead", "1e30");
       },
       "Head at right side (rightHead) is 1e+030; the general section takes sizes up to 1e20.", "multiple.rightHead"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProblemState state = generalSectionState();
    const ProblemState before = state;
    ScriptedDialogs dialogs;
    QString focused;
    int row = -1, column = -1;
    dialogs.then([&](QDialog& dialog) {
      CGeneralSectionDlg& form = generalDialog(dialog);
      form.show();
      c.fill(form);
      pressOk(form);
      if (QWidget* focus = form.focusWidget()) focused = focus->objectName();
      if (c.row >= 0) {
        auto* table = form.findChild<QTableWidget*>(c.table);
        row = table->currentRow();
        column = table->currentColumn();
      }
    });
    OnInput(state, dialogs, nullptr);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text.toStdString(), c.message);
    EXPECT_EQ(dialogs.leftOpen.size(), 1u) << "the form stays open";
    if (c.table != nullptr) {
      EXPECT_EQ(focused, c.table);
    }
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(column, c.column);
    EXPECT_TRUE(sameBits(state, before));
  }
}

TEST(GeneralSectionForm, KeepsOneToTwentyLayers) {
  ProblemState state = generalSectionState();
  ScriptedDialogs dialogs;
  const ProblemState after = afterForm(state, dialogs, [](CGeneralSectionDlg& form) {
    QTableWidget* layers = form.layerTable();
    auto* add = form.findChild<QAbstractButton*>("addLayer");
    auto* remove = form.findChild<QAbstractButton*>("removeLayer");
    // Nothing chosen: the last layer is copied at the end.
    while (add->isEnabled()) add->click();
    EXPECT_EQ(layers->rowCount(), kMaxGeneralLayers);
    add->click();
    EXPECT_EQ(layers->rowCount(), kMaxGeneralLayers);
    layers->setCurrentCell(0, 0);
    while (remove->isEnabled()) remove->click();
    EXPECT_EQ(layers->rowCount(), 1);
    EXPECT_TRUE(add->isEnabled());
  });
  ASSERT_EQ(after.problem.general.layers.size(), 1u);
  EXPECT_EQ(after.problem.general.layers[0], state.problem.general.layers.back())
      << "the first layers went, the copies of the last stayed";
}

TEST(GeneralSectionForm, ReadsAProfileFileOrSaysWhatIsWrongWithItAndKeepsThePoints) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const auto write = [&](const char* name, const char* text) {
    QFile file(folder.filePath(QString::fromUtf8(name)));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return file.fileName();
  };
  const QString good = write("hills.csv", "x,elevation\n0,30\n80,31.5\n200,29\n");
  const QString bad = write("broken.csv", "x,h\n0,30\n80\n");

  ProblemState state = generalSectionState();
  ScriptedDialogs dialogs;
  dialogs.openAnswers = {bad, good};
  const ProblemState after = afterForm(state, dialogs, [&](CGeneralSectionDlg& form) {
    click(form, "readProfile");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "'" + bad + "': line 3 holds no pair of numbers x and h");
    EXPECT_EQ(form.pointTable()->rowCount(), 3);
    EXPECT_EQ(form.pointTable()->item(1, 1)->text(), "35");
    click(form, "readProfile");
    EXPECT_EQ(form.waterTableChoice()->currentIndex(), static_cast<int>(WaterTableForm::profile));
    setText(form, "waterTableSmoothing", "12.5");
  });
  EXPECT_EQ(dialogs.openRequests.size(), 2u);
  const GeneralSection& g = after.problem.general;
  EXPECT_EQ(g.waterTable, WaterTableForm::profile);
  EXPECT_EQ(g.points, (std::vector<WaterTablePoint>{{0.0f, 30.0f}, {80.0f, 31.5f}, {200.0f, 29.0f}}));
  EXPECT_EQ(g.smoothing, 12.5f);
}

}  // namespace
}  // namespace quorlan
