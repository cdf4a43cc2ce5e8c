/*
 * Builds three dialogs that edit display settings held in the shared ProblemState. Scale and
 * Contours build on FieldFormDialog: the constructor makes the fields, fills them from the state
 * and installs help, and confirm passes the edited texts to a rule function that may refuse them.
 * Display Options is a plain QDialog with its own OK handling, because it mixes check boxes with
 * one text field. In each constructor the help comes last, since it searches the finished widgets
 * by title and object name.
 */
#include "forms_qt/display_dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <variant>

#include "forms/age_contours_text.h"
#include "forms/setting_boxes.h"
#include "forms_qt/dialog_help.h"
#include "forms_qt/dialog_provider.h"
#include "model/problem_kind.h"

namespace quorlan {

// Lays out one row per entry of scaleFields, label left and edit right, so a new entry there
// appears here without a change. The texts are shown only after the loop, once the edits exist.
CScaleDlg::CScaleDlg(ProblemState& state, DialogProvider& dialogs, QWidget* parent)
    : FieldFormDialog(QStringLiteral("Scale"), state, dialogs, parent) {
  auto* grid = new QGridLayout(this);
  int row = 0;
  for (const FieldSpec& entry : scaleFields()) {
    grid->addWidget(new QLabel(QString::fromStdString(entry.label), this), row, 0);
    grid->addWidget(makeField(entry.name), row, 1);
    ++row;
  }
  // After the loop, row is the first free one; the buttons span both columns.
  grid->addWidget(makeButtons(), row, 0, 1, 2);
  showTexts(loadScaleTexts(state));
  explainDialog(*this);
}

// A returned refusal means the texts were not accepted; the checking and storing are left to
// confirmScale.
std::optional<FieldRefusal> CScaleDlg::confirm(const FieldTexts& texts) {
  return confirmScale(texts, state_);
}

// Creates the boxes with labels looked up by the same names they later get as object names, then
// enables what suits the problem type and shows the stored choices. The state is not changed until
// OK.
CDisplayDlg::CDisplayDlg(ProblemState& state, DialogProvider& dialogs, QWidget* parent)
    : QDialog(parent),
      state_(state),
      dialogs_(dialogs),
      labels_(new QCheckBox(QString::fromStdString(boxLabel(displayBoxes(), "plotShow[0]")), this)),
      headLines_(new QCheckBox(QString::fromStdString(boxLabel(displayBoxes(), "plotShow[1]")), this)),
      streamLines_(new QCheckBox(QString::fromStdString(boxLabel(displayBoxes(), "plotShow[2]")), this)),
      equalDischarge_(new QCheckBox(QString::fromStdString(boxLabel(displayBoxes(), "equalDischarge")), this)),
      transformedSection_(new QCheckBox(QString::fromStdString(boxLabel(displayBoxes(), "transformedSection")), this)) {
  // The title must be set before explainDialog, which uses it to find the help texts.
  setWindowTitle(QStringLiteral("Display Options"));
  labels_->setObjectName(QStringLiteral("plotShow[0]"));
  headLines_->setObjectName(QStringLiteral("plotShow[1]"));
  streamLines_->setObjectName(QStringLiteral("plotShow[2]"));
  equalDischarge_->setObjectName(QStringLiteral("equalDischarge"));
  transformedSection_->setObjectName(QStringLiteral("transformedSection"));
  // Only a general problem can change this box. A disabled box still shows its stored value, and
  // onOk writes that value back.
  transformedSection_->setEnabled(problemKindOf(state.problem.problemType) == ProblemKind::general);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(labels_);
  layout->addWidget(headLines_);
  layout->addWidget(streamLines_);
  layout->addWidget(equalDischarge_);
  layout->addWidget(transformedSection_);
  // The sections' age contours, traced from the age field when results are drawn.
  auto* agesLabel = new QLabel(QString::fromLatin1(kAgeContoursLabel), this);
  ageContours_ = new QLineEdit(QString::fromStdString(ageContoursText(state.analysis.ageContours)), this);
  ageContours_->setObjectName(QStringLiteral("ageContours"));
  agesLabel->setBuddy(ageContours_);
  // Plan problems have no section, so the label and the edit are both greyed out for them.
  const bool section = !isPlanProblem(state.problem.problemType);
  agesLabel->setEnabled(section);
  ageContours_->setEnabled(section);
  layout->addWidget(agesLabel);
  layout->addWidget(ageContours_);
  const DisplayChoices choices = loadDisplayChoices(state);
  labels_->setChecked(choices.labels);
  headLines_->setChecked(choices.headLines);
  streamLines_->setChecked(choices.streamLines);
  equalDischarge_->setChecked(choices.equalDischarge);
  transformedSection_->setChecked(choices.transformedSection);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ok->setObjectName(QStringLiteral("ok"));
  ok->setDefault(true);
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
  // OK is connected to onOk and not to accept, so that a refused age can keep the dialog open.
  connect(ok, &QPushButton::clicked, this, &CDisplayDlg::onOk);
  connect(buttons, &QDialogButtonBox::rejected, this, &CDisplayDlg::reject);
  layout->addWidget(buttons);
  explainDialog(*this);
}

// Qt sends Escape and the window's close button here as well as Cancel, so each of them leaves
// accepted_ at 0.
void CDisplayDlg::reject() {
  accepted_ = 0;
  QDialog::reject();
}

// Reads the ages first, since they are the only input that can be refused; on a refusal it returns
// before anything is stored, so the state never gets half of the dialog's choices.
void CDisplayDlg::onOk() {
  const auto ages = readAgeContours(ageContours_->text().toStdString());
  // The result holds either a refusal text or the list of ages. Past this branch it must be the
  // list, so the std::get below cannot throw.
  if (const auto* refusal = std::get_if<std::string>(&ages)) {
    dialogs_.message(this, QMessageBox::Warning, QString::fromStdString(*refusal));
    ageContours_->setFocus();
    return;
  }
  state_.analysis.ageContours = std::get<std::vector<float>>(ages);
  accepted_ = 1;
  storeDisplayChoices({headLines_->isChecked(), labels_->isChecked(), streamLines_->isChecked(),
                       equalDischarge_->isChecked(), transformedSection_->isChecked()},
                      state_);
  accept();
}

// Builds the same group twice, for head and for psi, with the data extremes as plain labels above
// the editable contour bounds and interval. Field names are made from the group's prefix, so they
// must match the keys used by contourValueTexts and loadContourTexts.
CContoursDlg::CContoursDlg(ProblemState& state, DialogProvider& dialogs, QWidget* parent)
    : FieldFormDialog(QStringLiteral("Contours"), state, dialogs, parent) {
  setWindowTitle(QStringLiteral("Contours"));
  auto* layout = new QVBoxLayout(this);
  const FieldTexts values = contourValueTexts(state);
  struct Group {
    const char* title;
    const char* prefix;
  };
  for (const Group group : {Group{"Hydraulic head", "head"}, Group{"Stream function", "psi"}}) {
    auto* box = new QGroupBox(QString::fromUtf8(group.title), this);
    auto* grid = new QGridLayout(box);
    // The prefix "head" yields headMin, headMax, headContourMin, headContourMax and headInterval;
    // "psi" yields the same set beginning with psi.
    const std::string prefix = group.prefix;
    auto addValue = [&](const char* label, const std::string& name, int column) {
      grid->addWidget(new QLabel(QString::fromUtf8(label), box), 0, column);
      auto* value = new QLabel(QString::fromStdString(values.at(name)), box);
      // The name makes the label findable for help, though it is not an input field.
      value->setObjectName(QString::fromStdString(name));
      value->setTextInteractionFlags(Qt::TextSelectableByMouse);
      // Each label and value pair takes two columns: the minimum uses 0 and 1, the maximum 2 and
      // 3.
      grid->addWidget(value, 0, column + 1);
    };
    addValue("Minimum value", prefix + "Min", 0);
    addValue("Maximum value", prefix + "Max", 2);
    auto addField = [&](const char* label, const std::string& name, int row, int column) {
      grid->addWidget(new QLabel(QString::fromUtf8(label), box), row, column);
      QLineEdit* edit = makeField(name);
      // makeField is a member of the form and knows nothing of the group box, so the edit is moved
      // into the box before it joins the box's layout.
      edit->setParent(box);
      grid->addWidget(edit, row, column + 1);
    };
    addField("Minimum contour", prefix + "ContourMin", 1, 0);
    addField("Maximum contour", prefix + "ContourMax", 1, 2);
    addField("Contour interval", prefix + "Interval", 2, 0);
    layout->addWidget(box);
  }
  layout->addWidget(makeButtons());
  showTexts(loadContourTexts(state));
  explainDialog(*this);
}

std::optional<FieldRefusal> CContoursDlg::confirm(const FieldTexts& texts) {
  return confirmContours(texts, state_);
}

}  // namespace quorlan
