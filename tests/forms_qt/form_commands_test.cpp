#include "forms_qt/form_commands.h"
#include "model/problem_kind.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <functional>

#include "forms/parameter_forms.h"
#include "forms_qt/editable_grid.h"
#include "support/list_columns.h"
#include "support/scripted_dialogs.h"

namespace quorlan {
namespace {

using testing::click;
using testing::lineEdit;
using testing::pressCancel;
using testing::pressOk;
using testing::ScriptedDialogs;
using testing::setText;

// A state that looks calculated, with its results drawable.
ProblemState calculatedLooking(int32_t problemType) {
  ProblemState s;
  s.problem.problemType = problemType;
  for (size_t k = 0; k < s.result.headGrid.size(); ++k) s.result.headGrid[k] = static_cast<float>(k);
  s.display.headReady.set(true);
  s.display.psiReady.set(true);
  return s;
}

bool hasLabel(QDialog& dialog, const QString& text) {
  const auto labels = dialog.findChildren<QLabel*>();
  return std::any_of(labels.begin(), labels.end(), [&](QLabel* l) { return l->text() == text; });
}

struct FormCase {
  int32_t problemType;
  const char* title;
  std::vector<const char*> labels;
};

class InputFormTest : public ::testing::TestWithParam<FormCase> {};

TEST_P(InputFormTest, OpensTheFormOfTheProblemTypeWithItsFieldsAndLabels) {
  const FormCase& c = GetParam();
  ProblemState state = calculatedLooking(c.problemType);
  ScriptedDialogs dialogs;
  dialogs.then([&](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), c.title);
    const FieldTexts texts = loadFormTexts(static_cast<ParameterForm>(c.problemType), state);
    for (const FieldSpec& field : formFields(static_cast<ParameterForm>(c.problemType))) {
      QLineEdit* edit = lineEdit(dialog, field.name.c_str());
      ASSERT_NE(edit, nullptr) << field.name;
      EXPECT_EQ(edit->text().toStdString(), texts.at(field.name)) << field.name;
    }
    for (const char* label : c.labels) EXPECT_TRUE(hasLabel(dialog, label)) << label;
    auto* ok = dialog.findChild<QPushButton*>("ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault());
    pressCancel(dialog);
  });
  OnInput(state, dialogs, nullptr);
  EXPECT_EQ(dialogs.execTitles.size(), 1u);
  // Cancelled with nothing stored: the picture still belongs to the parameters.
  EXPECT_TRUE(state.display.headReady.isOn());
  EXPECT_EQ(state.display.psiReady.stored(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Types, InputFormTest,
    ::testing::Values(FormCase{0,
                               "Single Flow System",
                               {"Slope of the water table", "Flow domain:", "Length ", "Depth",
                                "Simulation grid:", "Nx", "Nz"}},
                      FormCase{1,
                               "Multiple Flow System",
                               {"Head at right side", "Amplitude of sine topo (b)", "Number of sine waves",
                                "Length ", "Depth", "Nx", "Nz"}},
                      FormCase{2,
                               "Multiple flow systems in three-layers",
                               {"Flow domain:", "Length ", "Simulation grid:", "Nx", "Nz", "Layer No.",
                                "Thickness", "Hydraulic conductivity", "1", "2", "3"}},
                      FormCase{3,
                               "Wells in an uniform flow",
                               {"Uniform flow with point sources and sinks", "Darcy velocity of uniform flow",
                                "The thickness of the aquifer",
                                "The angle between the flow direction and the x axis", "Minimum x",
                                "Maximum x", "Nx", "Minimum y", "Maximum y", "Ny"}}));

TEST(FormCommandsTest, CancelAfterEditingEveryFieldStoresNothingAndKeepsTheContours) {
  for (int32_t type = 0; type < 4; ++type) {
    ProblemState state = calculatedLooking(type);
    const ProblemState expected = state;
    ScriptedDialogs dialogs;
    dialogs.then([&](QDialog& dialog) {
      for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) edit->setText("7");
      pressCancel(dialog);
    });
    OnInput(state, dialogs, nullptr);
    EXPECT_TRUE(state == expected) << type;
  }
}

// Cancel of the parameter form after its table: the contours go only when the
// table stored a change, since only then the picture no longer matches.
struct NestedTableCase {
  const char* name;
  int32_t problemType;
  const char* tableButton;
  std::function<void(QDialog& table)> useTable;
  bool contoursKept;
};

class CancelAfterTableTest : public ::testing::TestWithParam<NestedTableCase> {};

TEST_P(CancelAfterTableTest, KeepsTheContoursUnlessTheTableStoredAChange) {
  const NestedTableCase& c = GetParam();
  ProblemState state = calculatedLooking(c.problemType);
  ScriptedDialogs dialogs;
  dialogs.then([&](QDialog& form) {
    click(form, c.tableButton);
    pressCancel(form);
  });
  dialogs.then(c.useTable);
  OnInput(state, dialogs, nullptr);
  EXPECT_TRUE(dialogs.leftOpen.empty());
  EXPECT_EQ(state.display.headReady.isOn(), c.contoursKept);
  EXPECT_EQ(state.display.psiReady.isOn(), c.contoursKept);
}

void editFirstCell(QDialog& table, const char* text) {
  table.show();  // the cell editor works on a shown table
  auto* grid = table.findChild<CEditableGrid*>("grid");
  grid->setGridRow(1);
  grid->setGridCol(1);
  grid->openEditor();
  grid->editor()->setText(text);
  grid->commitEdit();
}

INSTANTIATE_TEST_SUITE_P(Tables, CancelAfterTableTest,
                         ::testing::Values(NestedTableCase{"WellsStored", 3, "wellsSpecification",
                                                           [](QDialog& table) {
                                                             editFirstCell(table, "250");
                                                             pressOk(table);
                                                           },
                                                           false},
                                           NestedTableCase{"WellsCancelled", 3, "wellsSpecification",
                                                           [](QDialog& table) {
                                                             editFirstCell(table, "250");
                                                             pressCancel(table);
                                                           },
                                                           true},
                                           NestedTableCase{"WellsConfirmedUnchanged", 3, "wellsSpecification",
                                                           [](QDialog& table) { pressOk(table); }, true},
                                           NestedTableCase{"SlopesStored", 2, "slopeSpecification",
                                                           [](QDialog& table) {
                                                             editFirstCell(table, "120");
                                                             pressOk(table);
                                                           },
                                                           false},
                                           NestedTableCase{"SlopesCancelled", 2, "slopeSpecification",
                                                           [](QDialog& table) { pressCancel(table); }, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormCommandsTest, OkStoresTheSingleFlowForm) {
  ProblemState state = calculatedLooking(0);
  ScriptedDialogs dialogs;
  dialogs.then([](QDialog& dialog) {
    setText(dialog, "slopeOrAmplitude", "0.05");
    setText(dialog, "nx", "61");
    pressOk(dialog);
  });
  OnInput(state, dialogs, nullptr);
  EXPECT_TRUE(dialogs.leftOpen.empty());
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(state.problem.slopeOrAmplitude, 0.05f);
  EXPECT_EQ(state.problem.nx, 61);
  EXPECT_EQ(state.result.resultNx, 61);
  EXPECT_FALSE(state.display.headReady.isOn());
}

TEST(FormCommandsTest, TheGeneralSectionIsChosenInOptionsAndItsFormStoresLengthAndGrid) {
  ProblemState state = calculatedLooking(3);
  ScriptedDialogs dialogs;
  dialogs.then([](QDialog& dialog) {
    auto* general = dialog.findChild<QRadioButton*>("problemType4");
    ASSERT_NE(general, nullptr);
    general->setChecked(true);
    pressOk(dialog);
  });
  OnOptions(state, dialogs, nullptr);
  EXPECT_EQ(state.problem.problemType, 4);
  dialogs.then([](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "General section");
    setText(dialog, "domainLength", "350");
    setText(dialog, "nz", "31");
    pressOk(dialog);
  });
  const GeneralSection layers = state.problem.general;
  OnInput(state, dialogs, nullptr);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(state.problem.domainLength, 350.0f);
  EXPECT_EQ(state.problem.nz, 31);
  EXPECT_EQ(state.problem.general, layers);
}

TEST(FormCommandsTest, ABadFieldIsReportedFocusedAndSelectedAndNothingIsStored) {
  ProblemState state = calculatedLooking(3);
  const ProblemState before = state;
  ScriptedDialogs dialogs;
  QString focused;
  QString selected;
  bool stillOpen = false;
  dialogs.then([&](QDialog& dialog) {
    dialog.show();
    setText(dialog, "uniformVelocity", "0.5");
    setText(dialog, "wellDomainYMin", "low");
    setText(dialog, "flowAngle", "north");
    pressOk(dialog);
    stillOpen = dialog.isVisible();
    if (QWidget* focus = dialog.focusWidget()) focused = focus->objectName();
    selected = lineEdit(dialog, "flowAngle")->selectedText();
    pressCancel(dialog);
  });
  OnInput(state, dialogs, nullptr);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Please enter a number.");
  EXPECT_EQ(dialogs.messages[0].dialogTitle, "Wells in an uniform flow");
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(focused, "flowAngle");
  EXPECT_EQ(selected, "north");
  EXPECT_EQ(state.problem.uniformVelocity, before.problem.uniformVelocity);
  EXPECT_EQ(state.problem.flowAngle, before.problem.flowAngle);
}

TEST(FormCommandsTest, AnIntegerFieldAndAGridSizeAreRefusedWithTheirMessages) {
  ProblemState state = calculatedLooking(1);
  ScriptedDialogs dialogs;
  std::vector<QString> focused;
  dialogs.then([&](QDialog& dialog) {
    dialog.show();
    setText(dialog, "nz", "12.5");
    pressOk(dialog);
    focused.push_back(dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString());
    setText(dialog, "nz", "1");
    pressOk(dialog);
    focused.push_back(dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString());
    setText(dialog, "nz", "41");
    pressOk(dialog);
  });
  OnInput(state, dialogs, nullptr);
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[0].text, "Please enter an integer for Nz.");
  EXPECT_EQ(dialogs.messages[1].text.left(22), "Nz must be at least 2 ");
  EXPECT_EQ(focused, (std::vector<QString>{"nz", "nz"}));
  EXPECT_TRUE(dialogs.leftOpen.empty());
  EXPECT_EQ(state.problem.nz, 41);
}

TEST(FormCommandsTest, AConductivityNotAbove0IsRefusedOnItsField) {
  ProblemState state = calculatedLooking(2);
  const ProblemState before = state;
  ScriptedDialogs dialogs;
  std::vector<QString> focused;
  dialogs.then([&](QDialog& dialog) {
    dialog.show();
    for (const char* text : {"-1", "0"}) {
      setText(dialog, "layerConductivity[1]", text);
      pressOk(dialog);
      focused.push_back(dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString());
    }
    pressCancel(dialog);
  });
  OnInput(state, dialogs, nullptr);
  ASSERT_EQ(dialogs.messages.size(), 2u);
  for (const auto& message : dialogs.messages)
    EXPECT_EQ(message.text, "Hydraulic conductivity of layer 2 must be above 0.");
  EXPECT_EQ(focused, (std::vector<QString>{"layerConductivity[1]", "layerConductivity[1]"}));
  EXPECT_EQ(state.problem, before.problem);
}

TEST(FormCommandsTest, OptionsStoresTheCheckedTypeAndClearsTheContoursOnOkOnly) {
  ProblemState state = calculatedLooking(3);
  ScriptedDialogs dialogs;
  dialogs.then([](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Quorlan Options");
    auto* wells = dialog.findChild<QRadioButton*>("problemType3");
    ASSERT_NE(wells, nullptr);
    EXPECT_TRUE(wells->isChecked());
    EXPECT_EQ(dialog.findChild<QRadioButton*>("problemType2")->text(),
              "Multiple Flow Systems With Layers (Topo)");
    dialog.findChild<QRadioButton*>("problemType1")->setChecked(true);
    pressOk(dialog);
  });
  OnOptions(state, dialogs, nullptr);
  EXPECT_EQ(state.problem.problemType, 1);
  EXPECT_FALSE(state.display.headReady.isOn());

  state.display.headReady.set(true);
  state.display.psiReady.set(true);
  dialogs.then([](QDialog& dialog) {
    dialog.findChild<QRadioButton*>("problemType0")->setChecked(true);
    pressCancel(dialog);
  });
  OnOptions(state, dialogs, nullptr);
  EXPECT_EQ(state.problem.problemType, 1);
  EXPECT_TRUE(state.display.headReady.isOn());  // cancelled: nothing stored, the contours stay
  EXPECT_EQ(state.display.psiReady.stored(), 1);
}

TEST(FormCommandsTest, ATypeOutsideTheRangeChecksNoButtonAndOpensNoForm) {
  ProblemState state = calculatedLooking(7);
  ScriptedDialogs dialogs;
  dialogs.then([](QDialog& dialog) {
    for (auto* radio : dialog.findChildren<QRadioButton*>()) EXPECT_FALSE(radio->isChecked());
    pressOk(dialog);
  });
  OnOptions(state, dialogs, nullptr);
  EXPECT_EQ(state.problem.problemType, -1);
  state.display.headReady.set(true);
  OnInput(state, dialogs, nullptr);
  EXPECT_EQ(dialogs.execTitles.size(), 1u);  // only the options form opened
  EXPECT_FALSE(dialogs.unscripted);
  EXPECT_FALSE(state.display.headReady.isOn());
}

TEST(FormCommandsTest, TableAndCountStoresStayWhenTheParameterFormIsCancelled) {
  ProblemState state = calculatedLooking(3);
  ScriptedDialogs dialogs;
  QString rowsShown;
  dialogs.then([](QDialog& form) {
    click(form, "wellsSpecification");
    pressCancel(form);
  });
  dialogs.then([&](QDialog& table) {
    EXPECT_EQ(table.windowTitle(), "Well Information");
    click(table, "countButton");
    rowsShown = table.findChild<QPushButton*>("countButton")->text();
    pressCancel(table);
  });
  dialogs.then([](QDialog& count) {
    EXPECT_EQ(count.windowTitle(), "No. of wells");
    setText(count, "wellCount", "3");
    pressOk(count);
  });
  OnInput(state, dialogs, nullptr);
  EXPECT_EQ(dialogs.execTitles.size(), 3u);
  EXPECT_EQ(rowsShown, "3");
  EXPECT_EQ(state.problem.wellCount(), 3);
  EXPECT_EQ(wellXs(state), (std::vector<float>{200, 800, 0}));
  EXPECT_FALSE(state.display.headReady.isOn());
}

TEST(FormCommandsTest, TheSlopeTableOpensFromTheLayeredForm) {
  ProblemState state = calculatedLooking(2);
  ScriptedDialogs dialogs;
  dialogs.then([](QDialog& form) {
    click(form, "slopeSpecification");
    pressCancel(form);
  });
  dialogs.then([](QDialog& table) {
    EXPECT_EQ(table.windowTitle(), "Slope specification");
    click(table, "countButton");
    pressOk(table);
  });
  dialogs.then([](QDialog& count) {
    EXPECT_EQ(count.windowTitle(), "Number slopes");
    setText(count, "slopeCount", "3");
    pressOk(count);
  });
  OnInput(state, dialogs, nullptr);
  EXPECT_EQ(state.problem.slopeCount(), 3);
  EXPECT_EQ(segmentSlopes(state), (std::vector<float>{0.5f, 0.5f, 0.5f}));
}

TEST(FormCommandsTest, ScaleStoresOnOkOnly) {
  ProblemState state;
  ScriptedDialogs dialogs;
  dialogs.then([](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Scale");
    EXPECT_EQ(lineEdit(dialog, "zDisplayScale")->text(), "1");
    setText(dialog, "zDisplayScale", "2");
    pressOk(dialog);
  });
  dialogs.then([](QDialog& dialog) {
    setText(dialog, "yDisplayScale", "3");
    pressCancel(dialog);
  });
  OnScale(state, dialogs, nullptr);
  OnScale(state, dialogs, nullptr);
  EXPECT_EQ(state.display.zDisplayScale, 2.0f);
  EXPECT_EQ(state.display.yDisplayScale, 1.0f);
}

TEST(FormCommandsTest, ScaleRefusesZero) {
  ProblemState state;
  ScriptedDialogs dialogs;
  dialogs.then([](QDialog& dialog) {
    setText(dialog, "yDisplayScale", "0");
    pressOk(dialog);
  });
  OnScale(state, dialogs, nullptr);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Y display scale must be greater than 0.");
  EXPECT_EQ(dialogs.leftOpen.size(), 1u);
  EXPECT_EQ(state.display.yDisplayScale, 1.0f);
}

TEST(FormCommandsTest, DisplayOptionsStoreTheBoxes) {
  ProblemState state;
  ScriptedDialogs dialogs;
  dialogs.then([](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Display Options");
    auto* labels = dialog.findChild<QCheckBox*>("plotShow[0]");
    ASSERT_NE(labels, nullptr);
    EXPECT_EQ(labels->text(), "Display labels");
    EXPECT_EQ(dialog.findChild<QCheckBox*>("plotShow[1]")->text(), "Display head contour lines");
    labels->setChecked(false);
    dialog.findChild<QCheckBox*>("plotShow[2]")->setChecked(false);
    auto* equalDischarge = dialog.findChild<QCheckBox*>("equalDischarge");
    ASSERT_NE(equalDischarge, nullptr);
    EXPECT_FALSE(equalDischarge->isChecked());
    EXPECT_FALSE(equalDischarge->whatsThis().isEmpty());
    equalDischarge->setChecked(true);
    pressOk(dialog);
  });
  OnDisplay(state, dialogs, nullptr);
  EXPECT_EQ(state.display.showLabels.stored(), 0);
  EXPECT_EQ(state.display.showHeadLines.stored(), 1);
  EXPECT_EQ(state.display.showStreamLines.stored(), 0);
  EXPECT_TRUE(state.display.equalDischarge);
}

// The general section's transformed section is offered for that kind only.
TEST(FormCommandsTest, DisplayOptionsTurnTheGeneralSectionsTransformedSectionOn) {
  for (const ProblemKind kind : {ProblemKind::general, ProblemKind::single}) {
    ProblemState state;
    state.problem.problemType = storedType(kind);
    const bool general = kind == ProblemKind::general;
    ScriptedDialogs dialogs;
    dialogs.then([&](QDialog& dialog) {
      auto* box = dialog.findChild<QCheckBox*>("transformedSection");
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->text(), "Transformed section (general section)");
      EXPECT_EQ(box->isEnabled(), general);
      EXPECT_FALSE(box->isChecked());
      EXPECT_FALSE(box->whatsThis().isEmpty());
      if (general) box->setChecked(true);
      pressOk(dialog);
    });
    OnDisplay(state, dialogs, nullptr);
    EXPECT_EQ(state.problem.general.transformed, general);
  }
}

// Every annotation has its box, named after its setting.
const char* const kAnnotationBoxes[] = {"contourLabels", "wellMarkers",         "waterTable",
                                        "hingePoints",   "layerConductivities", "legend",
                                        "scaleBar",      "axisTitles",          "smoothRendering"};

TEST(FormCommandsTest, AnnotationsStoreTheChoicesOnOkOnly) {
  ProblemState state;
  state.display.annotations.legend = true;
  ScriptedDialogs dialogs;
  dialogs.then([](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Annotations");
    for (const char* name : kAnnotationBoxes) {
      auto* box = dialog.findChild<QCheckBox*>(name);
      ASSERT_NE(box, nullptr) << name;
      EXPECT_EQ(box->isChecked(), std::string(name) == "legend") << name;
    }
    QLineEdit* every = lineEdit(dialog, "labelEvery");
    ASSERT_NE(every, nullptr);
    EXPECT_EQ(every->text(), "5");
    EXPECT_FALSE(every->isEnabled());  // asked for only with the labels
    dialog.findChild<QCheckBox*>("contourLabels")->setChecked(true);
    EXPECT_TRUE(every->isEnabled());
    setText(dialog, "labelEvery", "2");
    dialog.findChild<QCheckBox*>("legend")->setChecked(false);
    dialog.findChild<QCheckBox*>("smoothRendering")->setChecked(true);
    pressOk(dialog);
  });
  AnnotationSettings expected;
  expected.contourLabels = true;
  expected.labelEvery = 2;
  expected.smoothRendering = true;
  EXPECT_EQ(OnAnnotations(state, dialogs, nullptr), expected);
  EXPECT_EQ(state.display.annotations, expected);

  const ProblemState before = state;
  dialogs.then([](QDialog& dialog) {
    click(dialog, "showAll");
    pressCancel(dialog);
  });
  EXPECT_EQ(OnAnnotations(state, dialogs, nullptr), std::nullopt);
  EXPECT_EQ(state, before);
}

TEST(FormCommandsTest, AnnotationsRefuseASpacingThatIsNoWholeNumberFrom1To100) {
  const std::pair<const char*, const char*> cases[] = {
      {"0", "Contour lines per label must be from 1 to 100."},
      {"101", "Contour lines per label must be from 1 to 100."},
      {"five", "Please enter an integer."},
      {"2.5", "Please enter an integer."},
  };
  for (const auto& [text, message] : cases) {
    ProblemState state;
    const ProblemState before = state;
    ScriptedDialogs dialogs;
    dialogs.then([text = text](QDialog& dialog) {
      dialog.findChild<QCheckBox*>("legend")->setChecked(true);
      setText(dialog, "labelEvery", text);
      pressOk(dialog);
    });
    EXPECT_EQ(OnAnnotations(state, dialogs, nullptr), std::nullopt) << text;
    ASSERT_EQ(dialogs.messages.size(), 1u) << text;
    EXPECT_EQ(dialogs.messages[0].text, message) << text;
    EXPECT_EQ(dialogs.leftOpen.size(), 1u) << text;
    EXPECT_EQ(state, before) << text;
  }
}

TEST(FormCommandsTest, AnnotationsShowAllAndNoneLeaveTheRestAlone) {
  for (const bool all : {true, false}) {
    ProblemState state;
    state.display.annotations.scaleBar = true;
    state.display.annotations.labelEvery = 9;
    ScriptedDialogs dialogs;
    dialogs.then([all](QDialog& dialog) {
      click(dialog, all ? "showAll" : "showNone");
      pressOk(dialog);
    });
    const std::optional<AnnotationSettings> chosen = OnAnnotations(state, dialogs, nullptr);
    ASSERT_TRUE(chosen);
    AnnotationSettings expected;
    expected.labelEvery = 9;
    if (all) expected.showAll();
    EXPECT_EQ(*chosen, expected) << all;
  }
}

class ContoursCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state.result.headMin = 0.0f;
    state.result.headMax = 100.0f;
    state.levels.headInterval = 10.0f;
    state.result.psiMin = -5.0f;
    state.result.psiMax = 5.0f;
    state.levels.psiInterval = 1.0f;
    state.display.showLabels.set(false);
    state.display.resultsShown.set(false);
  }

  void expectFlagsOn() const {
    EXPECT_EQ(state.display.headReady.stored(), 1);
    EXPECT_EQ(state.display.psiReady.stored(), 1);
    EXPECT_EQ(state.display.showLabels.stored(), 1);
    EXPECT_EQ(state.display.resultsShown.stored(), 1);
  }

  ProblemState state;
  ScriptedDialogs dialogs;
};

TEST_F(ContoursCommandTest, OpensWithTheExtremesAndStoresTheLevels) {
  dialogs.then([](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Contours");
    EXPECT_EQ(dialog.findChild<QLabel*>("headMax")->text(), "  1.000e+002");
    EXPECT_EQ(dialog.findChild<QLabel*>("psiMin")->text(), " -5.000e+000");
    EXPECT_EQ(lineEdit(dialog, "headContourMax")->text(), "100");
    EXPECT_EQ(lineEdit(dialog, "psiContourMin")->text(), "-5");
    setText(dialog, "headContourMax", "250");
    pressOk(dialog);
  });
  OnContours(state, dialogs, nullptr);
  EXPECT_EQ(state.levels.headContourMax, 100.0f);
  EXPECT_EQ(state.levels.headLevelCount, 10);
  EXPECT_EQ(state.levels.psiLevelCount, 10);
  EXPECT_EQ(state.levels.headLevels.front(), 0.0f);
  expectFlagsOn();
}

TEST_F(ContoursCommandTest, CancelChangesNoLevelButSetsTheFlags) {
  const std::vector<float> levels = state.levels.headLevels;
  dialogs.then([](QDialog& dialog) {
    setText(dialog, "headInterval", "1");
    pressCancel(dialog);
  });
  OnContours(state, dialogs, nullptr);
  EXPECT_EQ(state.levels.headLevels, levels);
  EXPECT_EQ(state.levels.headLevelCount, 40);
  expectFlagsOn();
}

TEST_F(ContoursCommandTest, ARefusalKeepsTheDialogOpenOnTheField) {
  QString focused;
  dialogs.then([&](QDialog& dialog) {
    dialog.show();
    setText(dialog, "psiInterval", "0");
    pressOk(dialog);
    focused = dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString();
  });
  OnContours(state, dialogs, nullptr);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "The Contour interval of the stream function must be greater than 0.");
  EXPECT_EQ(focused, "psiInterval");
  EXPECT_EQ(dialogs.leftOpen.size(), 1u);
  EXPECT_EQ(state.levels.psiLevelCount, 40);
  expectFlagsOn();
}

// A provider whose dialogs fail: the command shows the failure and goes on.
class FailingDialogs : public ScriptedDialogs {
 public:
  int exec(QDialog&) override { throw std::bad_alloc(); }
};

TEST(FormCommandsTest, AFailureInsideACommandIsShownAndTheFlagsStillChange) {
  ProblemState state = calculatedLooking(0);
  FailingDialogs dialogs;
  EXPECT_NO_THROW(OnInput(state, dialogs, nullptr));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Out of memory.");
  EXPECT_FALSE(state.display.headReady.isOn());
  EXPECT_NO_THROW(OnContours(state, dialogs, nullptr));
  EXPECT_EQ(state.display.headReady.stored(), 1);
}

}  // namespace
}  // namespace quorlan
