/*
 * Builds the dialogs in which the problem type and the inputs of the single, multiple, layered and
 * wells problems are edited. Each parameter form's constructor lays named fields on a grid and
 * ends with finish(), which loads their texts from the ProblemState and adds the buttons. The
 * texts come back through confirm(), which hands them to confirmForm() together with the kind of
 * form. The layered and wells forms also open a table dialog on the same state, which is held by
 * reference and so must outlive the dialogs.
 */
#include "forms_qt/parameter_dialogs.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "forms_qt/command_guard.h"
#include "forms_qt/dialog_help.h"
#include "forms_qt/table_dialogs.h"
#include "model/problem_kind.h"

namespace quorlan {

namespace {

// The text is decoded as UTF-8, and the parent widget owns the label, so callers need not delete
// it.
QLabel* label(const char* text, QWidget* parent) {
  return new QLabel(QString::fromUtf8(text), parent);
}

}  // namespace

// Each radio button's id in the group is its kind's stored type number, so the state's type can be
// looked up as an id and the checked id stored without translation. OK is wired to onOk() alone,
// which closes the dialog itself.
COptionsDlg::COptionsDlg(ProblemState& state, DialogProvider&, QWidget* parent)
    : QDialog(parent), state_(state), buttons_(new QButtonGroup(this)) {
  setWindowTitle(QStringLiteral("Quorlan Options"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label("Options:", this));
  for (const ProblemKindInfo& kind : problemKinds()) {
    const int type = storedType(kind.kind);
    auto* radio = new QRadioButton(QString::fromUtf8(kind.choiceLabel), this);
    radio->setObjectName(QStringLiteral("problemType%1").arg(type));
    buttons_->addButton(radio, type);
    layout->addWidget(radio);
  }
  // A type no kind has shows no button checked.
  if (QAbstractButton* current = buttons_->button(state.problem.problemType)) current->setChecked(true);

  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  QPushButton* ok = box->button(QDialogButtonBox::Ok);
  ok->setObjectName(QStringLiteral("ok"));
  ok->setDefault(true);
  box->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
  connect(ok, &QPushButton::clicked, this, &COptionsDlg::onOk);
  connect(box, &QDialogButtonBox::rejected, this, &COptionsDlg::reject);
  layout->addWidget(box);
  explainDialog(*this);
}

// accepted_ starts at -1, while nothing is decided, and becomes 0 here. QDialog also routes Escape
// and closing the window through reject(), so both count as Cancel.
void COptionsDlg::reject() {
  accepted_ = 0;
  QDialog::reject();
}

// The type is stored before accept() ends the dialog, so whoever opened it finds the new type in
// the state. checkedId() is -1 when no button is checked, and storeProblemType() is then given
// that value.
void COptionsDlg::onOk() {
  accepted_ = 1;
  storeProblemType(state_, buttons_->checkedId());
  accept();
}

// Sets only the title and the kind of form. The fields come from the derived constructor, which
// has to end with finish() to get values and buttons.
ParameterFormDialog::ParameterFormDialog(ParameterForm form, ProblemState& state, DialogProvider& dialogs,
                                         QWidget* parent)
    : FieldFormDialog(QString::fromUtf8(formTitle(form)), state, dialogs, parent), form_(form) {}

std::optional<FieldRefusal> ParameterFormDialog::confirm(const FieldTexts& texts) {
  return confirmForm(form_, texts, state_);
}

// Takes two grid columns, the label's and the next one, so pairs in one row must start at least
// two columns apart: starts 1 and 3 fill columns 1 to 4 and leave column 0 for the row's heading.
void ParameterFormDialog::addLabelled(QGridLayout* grid, int row, int column, const char* text,
                                      const std::string& name) {
  grid->addWidget(label(text, this), row, column);
  grid->addWidget(makeField(name), row, column + 1);
}

// Must come after the last field: showTexts() fills fields that already exist, and columnCount()
// is read once they are placed so that the buttons span the full width. The single flow form uses
// columns 0 to 4, which gives a span of 5; the wells form gets 6.
void ParameterFormDialog::finish(QGridLayout* grid, int nextRow) {
  showTexts(loadFormTexts(form_, state_));
  grid->addWidget(makeButtons(), nextRow, 0, 1, grid->columnCount());
  explainDialog(*this);
}

CSingleFlowDlg::CSingleFlowDlg(ProblemState& state, DialogProvider& dialogs, QWidget* parent)
    : ParameterFormDialog(ParameterForm::single, state, dialogs, parent) {
  auto* grid = new QGridLayout(this);
  grid->addWidget(label("Slope of the water table", this), 0, 0, 1, 2);
  grid->addWidget(makeField("slopeOrAmplitude"), 0, 2);
  grid->addWidget(label("Flow domain:", this), 1, 0);
  addLabelled(grid, 1, 1, "Length ", "domainLength");
  addLabelled(grid, 1, 3, "Depth", "domainDepth");
  grid->addWidget(label("Simulation grid:", this), 2, 0);
  addLabelled(grid, 2, 1, "Nx", "nx");
  addLabelled(grid, 2, 3, "Nz", "nz");
  grid->addWidget(label("Aquifer:", this), 3, 0);
  addLabelled(grid, 3, 1, "Porosity", "porosity");
  addLabelled(grid, 3, 3, "Hydraulic conductivity", "hydraulicConductivity");
  finish(grid, 4);
}

// The field slopeOrAmplitude holds the sine amplitude here but the water table's slope in the
// single flow form: one name, two meanings.
CMultipleFlowDlg::CMultipleFlowDlg(ProblemState& state, DialogProvider& dialogs, QWidget* parent)
    : ParameterFormDialog(ParameterForm::multiple, state, dialogs, parent) {
  auto* grid = new QGridLayout(this);
  grid->addWidget(label("Head at right side", this), 0, 0, 1, 2);
  grid->addWidget(makeField("rightHead"), 0, 2);
  grid->addWidget(label("Amplitude of sine topo (b)", this), 1, 0, 1, 2);
  grid->addWidget(makeField("slopeOrAmplitude"), 1, 2);
  grid->addWidget(label("Number of sine waves", this), 2, 0, 1, 2);
  grid->addWidget(makeField("sineWaveCount"), 2, 2);
  grid->addWidget(label("Flow domain:", this), 3, 0);
  addLabelled(grid, 3, 1, "Length ", "domainLength");
  addLabelled(grid, 3, 3, "Depth", "domainDepth");
  grid->addWidget(label("Simulation grid:", this), 4, 0);
  addLabelled(grid, 4, 1, "Nx", "nx");
  addLabelled(grid, 4, 3, "Nz", "nz");
  grid->addWidget(label("Aquifer:", this), 5, 0);
  addLabelled(grid, 5, 1, "Porosity", "porosity");
  addLabelled(grid, 5, 3, "Hydraulic conductivity", "hydraulicConductivity");
  finish(grid, 6);
}

CLayeredFlowDlg::CLayeredFlowDlg(ProblemState& state, DialogProvider& dialogs, QWidget* parent)
    : ParameterFormDialog(ParameterForm::layered, state, dialogs, parent) {
  auto* grid = new QGridLayout(this);
  grid->addWidget(label("Flow domain:", this), 0, 0);
  addLabelled(grid, 0, 1, "Length ", "domainLength");
  grid->addWidget(label("Simulation grid:", this), 1, 0);
  addLabelled(grid, 1, 1, "Nx", "nx");
  addLabelled(grid, 1, 3, "Nz", "nz");
  grid->addWidget(label("Layer No.", this), 2, 0);
  grid->addWidget(label("Thickness", this), 2, 1, 1, 2);
  grid->addWidget(label("Hydraulic conductivity", this), 2, 3, 1, 2);
  const char* numbers[] = {"1", "2", "3"};
  // Field names count from 0 and the shown numbers from 1: k = 1 makes the row labelled 2, with
  // layerThickness[1] and layerConductivity[1] in grid row 4. The loop fills rows 3 to 5, so the
  // slope button follows in row 6.
  for (int k = 0; k < 3; ++k) {
    grid->addWidget(label(numbers[k], this), 3 + k, 0);
    grid->addWidget(makeField("layerThickness[" + std::to_string(k) + "]"), 3 + k, 1, 1, 2);
    grid->addWidget(makeField("layerConductivity[" + std::to_string(k) + "]"), 3 + k, 3, 1, 2);
  }
  auto* slopes = new QPushButton(QStringLiteral("Slope Specification"), this);
  slopes->setObjectName(QStringLiteral("slopeSpecification"));
  // Push buttons in a QDialog are auto-default, which can make them the one Enter presses;
  // switched off so that Enter does not open the table.
  slopes->setAutoDefault(false);
  connect(slopes, &QPushButton::clicked, this, &CLayeredFlowDlg::openSlopeTable);
  grid->addWidget(slopes, 6, 0, 1, 2);
  addLabelled(grid, 6, 3, "Porosity", "porosity");
  finish(grid, 7);
}

// The table is a local object, so exec() must be finished with it on return. The form's own fields
// are not reloaded afterwards and keep what was typed in them.
void CLayeredFlowDlg::openSlopeTable() {
  guardCommand(dialogs_, this, [this] {
    CSlopeTableDlg table(state_, dialogs_, this);
    dialogs_.exec(table);
  });
}

CWellsFlowDlg::CWellsFlowDlg(ProblemState& state, DialogProvider& dialogs, QWidget* parent)
    : ParameterFormDialog(ParameterForm::wells, state, dialogs, parent) {
  auto* grid = new QGridLayout(this);
  grid->addWidget(label("Uniform flow with point sources and sinks", this), 0, 0, 1, 6);
  grid->addWidget(label("Darcy velocity of uniform flow", this), 1, 0, 1, 4);
  grid->addWidget(makeField("uniformVelocity"), 1, 4, 1, 2);
  grid->addWidget(label("The thickness of the aquifer", this), 2, 0, 1, 4);
  grid->addWidget(makeField("aquiferThickness"), 2, 4, 1, 2);
  grid->addWidget(label("The angle between the flow direction and the x axis", this), 3, 0, 1, 4);
  grid->addWidget(makeField("flowAngle"), 3, 4, 1, 2);
  addLabelled(grid, 4, 0, "Minimum x", "wellDomainXMin");
  addLabelled(grid, 4, 2, "Maximum x", "wellDomainXMax");
  addLabelled(grid, 4, 4, "Nx", "nx");
  addLabelled(grid, 5, 0, "Minimum y", "wellDomainYMin");
  addLabelled(grid, 5, 2, "Maximum y", "wellDomainYMax");
  // The count in the y direction lives in the field named nz, the one the other forms label Nz;
  // only the label differs.
  addLabelled(grid, 5, 4, "Ny", "nz");
  auto* wells = new QPushButton(QStringLiteral("Wells specification"), this);
  wells->setObjectName(QStringLiteral("wellsSpecification"));
  wells->setAutoDefault(false);
  connect(wells, &QPushButton::clicked, this, &CWellsFlowDlg::openWellTable);
  grid->addWidget(wells, 6, 0, 1, 2);
  addLabelled(grid, 6, 2, "Porosity", "porosity");
  finish(grid, 7);
}

// Same pattern as CLayeredFlowDlg::openSlopeTable(): a local table on the shared state, with the
// form's fields left as they are.
void CWellsFlowDlg::openWellTable() {
  guardCommand(dialogs_, this, [this] {
    CWellTableDlg table(state_, dialogs_, this);
    dialogs_.exec(table);
  });
}

}  // namespace quorlan
