/*
 * Edits a layered section: its layers in a table, and its water table in one of several ways, each
 * with a page of inputs. showSection fills the widgets from state_, the buttons for layers, points
 * and sines change only the widgets, and confirm reads them into a draft that replaces state_ once
 * every check has passed. The slope table works differently: it is opened on state_ itself, and
 * the draft made at OK starts from what it left there. The index of the choice box is the
 * WaterTableForm value throughout.
 */
#include "forms_qt/general_section_dialog.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <span>

#include "forms/field_help.h"
#include "forms/state_fields.h"
#include "forms_qt/command_guard.h"
#include "forms_qt/table_dialogs.h"
#include "kinds/general/forms/general_section_form.h"
#include "kinds/general/model/general_fields.h"
#include "model/number_text.h"

namespace quorlan {

namespace {

using kinds::general::kLayerColumns;
using kinds::general::kPointColumns;
using kinds::general::kSineColumns;
using kinds::general::SectionCell;
using kinds::general::SectionTable;

// A cell keeps the value it was shown with and that text, so a cell left alone
// stores its value bit for bit rather than its six shown digits.
constexpr int kValueRole = Qt::UserRole;
// Kept apart from the text the user edits, so typing in a cell changes neither the stored value
// nor the text it is compared with.
constexpr int kShownRole = Qt::UserRole + 1;

QString qText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The value is stored as a float and must be read back as one. The shown text is taken from the
// item itself, so that the comparison in itemValue is exact.
QTableWidgetItem* valueItem(float value) {
  auto* item = new QTableWidgetItem(QString::fromStdString(formatRealField(value)));
  item->setData(kValueRole, QVariant::fromValue(value));
  item->setData(kShownRole, item->text());
  return item;
}

// A cell without an item counts as 0, and a text that is not a number gives no value.
std::optional<float> itemValue(const QTableWidgetItem* item) {
  if (item == nullptr) return 0.0f;
  const QVariant shown = item->data(kShownRole);
  // A stored 1234.5678 shown as 1234.57 comes back as 1234.5678 while the cell still reads
  // 1234.57, even if that was typed again; any other text is parsed.
  if (shown.isValid() && item->text() == shown.toString()) return item->data(kValueRole).value<float>();
  return parseCellNumber(item->text().toStdString());
}

// The row must already exist, as the table takes items only within its row count. Values go in
// from the first column on, so their order must be that of the table's column declarations; an
// item already in a cell is replaced.
void setRow(QTableWidget* table, int row, std::initializer_list<float> values) {
  int column = 0;
  for (const float value : values) table->setItem(row, column++, valueItem(value));
}

// Every row's values, or the first cell that is not a number.
struct RowsRead {
  std::vector<std::vector<float>> rows;
  std::optional<std::pair<int, int>> refused;
};
// Reads row by row and stops at the first bad cell, leaving the rows incomplete. Callers must
// therefore look at refused before they use the rows.
RowsRead readRows(const QTableWidget* table) {
  RowsRead read;
  for (int r = 0; r < table->rowCount(); ++r) {
    std::vector<float>& row = read.rows.emplace_back();
    for (int c = 0; c < table->columnCount(); ++c) {
      const std::optional<float> value = itemValue(table->item(r, c));
      if (!value) {
        read.refused = {r, c};
        return read;
      }
      row.push_back(*value);
    }
  }
  return read;
}

// The table starts without rows. The number of declared columns also fixes how many values
// readRows returns per row, and confirm indexes them by position: five for a layer, two for a
// point or a sine.
QTableWidget* makeTable(QWidget* parent, const char* name, std::span<const KindField> columns) {
  auto* table = new QTableWidget(0, static_cast<int>(columns.size()), parent);
  table->setObjectName(QString::fromLatin1(name));
  for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
    const KindField& column = columns[static_cast<size_t>(c)];
    auto* head = new QTableWidgetItem(qText(column.label) + QStringLiteral(" (") + qText(column.unit) +
                                      QStringLiteral(")"));
    const QString help = QString::fromStdString(kindFieldHelp(column));
    head->setToolTip(help);
    head->setWhatsThis(help);
    table->setHorizontalHeaderItem(c, head);
  }
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  // Every column at least as wide as the widest head, the table wide enough for all.
  QHeaderView* header = table->horizontalHeader();
  int widest = 0;
  for (int c = 0; c < table->columnCount(); ++c) widest = std::max(widest, header->sectionSizeHint(c));
  header->setMinimumSectionSize(widest);
  // Stretch shares out spare width evenly, while the minimum section size set before it keeps
  // every head readable.
  header->setSectionResizeMode(QHeaderView::Stretch);
  // Five columns whose widest head needs 90 pixels ask for 450, plus room for the row numbers, the
  // frame and the vertical scroll bar.
  table->setMinimumWidth(widest * table->columnCount() + table->fontMetrics().horizontalAdvance(QStringLiteral("00000")) +
                         2 * table->frameWidth() + table->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  return table;
}

QPushButton* makeButton(QWidget* parent, const char* name, const char* text) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  button->setObjectName(QString::fromLatin1(name));
  // Keeps Enter for the dialog's default button, so that finishing a field cannot add or remove a
  // row.
  button->setAutoDefault(false);
  return button;
}

// Where a new row goes: below the chosen one, else at the end.
int rowBelowChosen(const QTableWidget* table) {
  const int chosen = table->currentRow();
  // With the second of four rows chosen the new row gets index 2; with none chosen it gets index
  // 4.
  return chosen >= 0 ? chosen + 1 : table->rowCount();
}

// Returns -1 for an empty table, so callers have to check the row count or the result before using
// it as a row.
int chosenOrLast(const QTableWidget* table) {
  const int chosen = table->currentRow();
  return chosen >= 0 ? chosen : table->rowCount() - 1;
}

// The name must be one the kind's form declares. A mismatch throws while the dialog is being
// built, instead of leaving an edit without its label or help.
const KindField& kindField(ProblemKind kind, std::string_view name) {
  for (const KindField& field : problemKindInfo(kind).formFields)
    if (field.field == name) return field;
  throw std::logic_error("no field " + std::string(name) + " in the kind's form");
}

// The pages of the water table's ways: points and a profile share theirs.
int pageOf(int form) {
  // The numbers are the positions at which makeWaterTableBox adds the pages, so a change to either
  // must be made in both.
  switch (static_cast<WaterTableForm>(form)) {
    case WaterTableForm::points:
    case WaterTableForm::profile:
      return 0;
    case WaterTableForm::sines:
      return 1;
    case WaterTableForm::single:
      return 2;
    case WaterTableForm::multiple:
      return 3;
    case WaterTableForm::layered:
      return 4;
  }
  // Reached for a value that is none of the ways; showPage then hides the pages.
  return -1;
}

}  // namespace

CGeneralSectionDlg::CGeneralSectionDlg(ProblemState& state, DialogProvider& dialogs, QWidget* parent)
    : ParameterFormDialog(ParameterForm::general, state, dialogs, parent) {
  auto* grid = new QGridLayout(this);
  const auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
  grid->addWidget(label("Flow domain:"), 0, 0);
  addLabelled(grid, 0, 1, "Length ", "domainLength");
  grid->addWidget(label("Simulation grid:"), 1, 0);
  addLabelled(grid, 1, 1, "Nx", "nx");
  addLabelled(grid, 1, 3, "Nz", "nz");
  grid->addWidget(label("Aquifer:"), 2, 0);
  addLabelled(grid, 2, 1, "Porosity", "porosity");
  grid->addWidget(makeLayerBox(), 3, 0, 1, 5);
  grid->addWidget(makeWaterTableBox(), 4, 0, 1, 5);
  // Needs all the tables, pages and fields in place, since it writes to them without checking that
  // they exist.
  showSection();
  finish(grid, 5);
  // The fields and tables beyond the kind's form fields explain themselves from
  // the kind's declarations.
  const auto explain = [this](const std::string& name, const KindField& declared) {
    // A name without an edit is passed over silently, so a misspelt one would only show as a
    // missing help text.
    if (QLineEdit* edit = field(name)) {
      const QString help = QString::fromStdString(kindFieldHelp(declared));
      edit->setToolTip(help);
      edit->setWhatsThis(help);
    }
  };
  explain(std::string(kinds::general::kSmoothingField.field), kinds::general::kSmoothingField);
  explain(std::string(kinds::general::kSlopeField.field), kinds::general::kSlopeField);
  // The edit carries the page's prefix, but the declaration is looked up under the plain field
  // name.
  explain("single.slopeOrAmplitude", kindField(ProblemKind::single, "slopeOrAmplitude"));
  for (const char* name : {"slopeOrAmplitude", "rightHead", "sineWaveCount"})
    explain(std::string("multiple.") + name, kindField(ProblemKind::multiple, name));
}

QWidget* CGeneralSectionDlg::makeLayerBox() {
  auto* box = new QGroupBox(QStringLiteral("Layers, from the top down"), this);
  auto* layout = new QVBoxLayout(box);
  layers_ = makeTable(box, "layerTable", kLayerColumns);
  // Five layers in view; more scroll.
  layers_->setMinimumHeight(layers_->horizontalHeader()->sizeHint().height() +
                            5 * layers_->verticalHeader()->defaultSectionSize() + 2 * layers_->frameWidth());
  layout->addWidget(layers_);
  auto* buttons = new QHBoxLayout();
  addLayer_ = makeButton(box, "addLayer", "Add layer");
  removeLayer_ = makeButton(box, "removeLayer", "Remove layer");
  // The button actions run through guardCommand because an exception must not escape from a slot
  // into Qt's event loop.
  connect(addLayer_, &QPushButton::clicked, this, [this] { guardCommand(dialogs_, this, [this] { addLayer(); }); });
  connect(removeLayer_, &QPushButton::clicked, this,
          [this] { guardCommand(dialogs_, this, [this] { removeLayer(); }); });
  buttons->addWidget(addLayer_);
  buttons->addWidget(removeLayer_);
  buttons->addStretch();
  layout->addLayout(buttons);
  return box;
}

QWidget* CGeneralSectionDlg::makeWaterTableBox() {
  auto* box = new QGroupBox(QStringLiteral("Water table"), this);
  auto* layout = new QVBoxLayout(box);
  choice_ = new QComboBox(box);
  choice_->setObjectName(QStringLiteral("waterTable"));
  // The names must stand in the order of the WaterTableForm values, because confirm casts the
  // chosen index straight to that type.
  for (const char* name : kinds::general::kWaterTableFormNames) choice_->addItem(QString::fromUtf8(name));
  layout->addWidget(choice_);
  pages_ = new QStackedWidget(box);
  // The order of these five pages is the numbering that pageOf returns.
  pages_->addWidget(makePointsPage());
  pages_->addWidget(makeSinesPage());
  pages_->addWidget(makeKindPage(ProblemKind::single, "single.", {"slopeOrAmplitude"}));
  pages_->addWidget(makeKindPage(ProblemKind::multiple, "multiple.", {"rightHead", "slopeOrAmplitude", "sineWaveCount"}));
  pages_->addWidget(makeSegmentsPage());
  layout->addWidget(pages_);
  // Connected only after the items and pages exist: the first item added already moves the index
  // from -1 to 0, and showPage needs pages_ by then.
  connect(choice_, &QComboBox::currentIndexChanged, this, [this](int form) { showPage(form); });
  return box;
}

// Serves both the typed points and a profile read from a file, which fill the same table and share
// the smoothing field.
QWidget* CGeneralSectionDlg::makePointsPage() {
  auto* page = new QWidget(pages_);
  auto* layout = new QGridLayout(page);
  points_ = makeTable(page, "waterTablePoints", kPointColumns);
  layout->addWidget(points_, 0, 0, 1, 4);
  QPushButton* add = makeButton(page, "addPoint", "Add point");
  QPushButton* remove = makeButton(page, "removePoint", "Remove point");
  QPushButton* read = makeButton(page, "readProfile", "Read profile...");
  connect(add, &QPushButton::clicked, this, [this] { guardCommand(dialogs_, this, [this] { addPoint(); }); });
  connect(remove, &QPushButton::clicked, this, [this] { guardCommand(dialogs_, this, [this] { removePoint(); }); });
  connect(read, &QPushButton::clicked, this, [this] { guardCommand(dialogs_, this, [this] { readProfile(); }); });
  auto* buttons = new QHBoxLayout();
  for (QPushButton* button : {add, remove, read}) buttons->addWidget(button);
  buttons->addStretch();
  layout->addLayout(buttons, 1, 0, 1, 4);
  // Stays empty until readProfile has taken in a file.
  profileNote_ = new QLabel(page);
  layout->addWidget(profileNote_, 2, 0, 1, 4);
  layout->addWidget(new QLabel(qText(kinds::general::kSmoothingField.label), page), 3, 0);
  layout->addWidget(makeField(std::string(kinds::general::kSmoothingField.field)), 3, 1);
  return page;
}

QWidget* CGeneralSectionDlg::makeSinesPage() {
  auto* page = new QWidget(pages_);
  auto* layout = new QGridLayout(page);
  layout->addWidget(new QLabel(qText(kinds::general::kSlopeField.label), page), 0, 0);
  layout->addWidget(makeField(std::string(kinds::general::kSlopeField.field)), 0, 1);
  sines_ = makeTable(page, "waterTableSines", kSineColumns);
  layout->addWidget(sines_, 1, 0, 1, 4);
  QPushButton* add = makeButton(page, "addSine", "Add sine");
  QPushButton* remove = makeButton(page, "removeSine", "Remove sine");
  connect(add, &QPushButton::clicked, this, [this] { guardCommand(dialogs_, this, [this] { addSine(); }); });
  connect(remove, &QPushButton::clicked, this, [this] { guardCommand(dialogs_, this, [this] { removeSine(); }); });
  auto* buttons = new QHBoxLayout();
  for (QPushButton* button : {add, remove}) buttons->addWidget(button);
  buttons->addStretch();
  layout->addLayout(buttons, 2, 0, 1, 4);
  return page;
}

// The prefix keeps the names of the edits apart: both kinds have a slopeOrAmplitude, and the
// dialog's map holds only one edit per name.
QWidget* CGeneralSectionDlg::makeKindPage(ProblemKind kind, const char* prefix,
                                          std::initializer_list<const char*> names) {
  auto* page = new QWidget(pages_);
  auto* layout = new QGridLayout(page);
  int row = 0;
  for (const char* name : names) {
    layout->addWidget(new QLabel(qText(kindField(kind, name).label), page), row, 0);
    // The layout moves the edit from the dialog to the page, but it stays in the dialog's map.
    // texts() therefore also returns the fields of pages that are not in view.
    layout->addWidget(makeField(prefix + std::string(name)), row, 1);
    ++row;
  }
  layout->addWidget(new QLabel(QString::fromUtf8(problemKindInfo(kind).formTitle) +
                                   QStringLiteral(": the values its own form shows, over this section's depth"),
                               page),
                    row, 0, 1, 2);
  layout->setRowStretch(row + 1, 1);
  return page;
}

QWidget* CGeneralSectionDlg::makeSegmentsPage() {
  auto* page = new QWidget(pages_);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(new QLabel(QStringLiteral("Straight segments from the left, starting at this section's depth"),
                               page));
  QPushButton* segments = makeButton(page, "segmentSpecification", "Slope Specification");
  // Not wrapped like the other buttons, because openSegments calls guardCommand itself.
  connect(segments, &QPushButton::clicked, this, [this] { openSegments(); });
  layout->addWidget(segments);
  layout->addStretch();
  return page;
}

void CGeneralSectionDlg::showSection() {
  const ProblemDefinition& p = state_.problem;
  const GeneralSection& g = p.general;
  // The row count comes first here and for the other tables, since setRow can fill only rows that
  // exist.
  layers_->setRowCount(static_cast<int>(g.layers.size()));
  for (int r = 0; r < static_cast<int>(g.layers.size()); ++r) {
    const GeneralLayer& l = g.layers[static_cast<size_t>(r)];
    // The same order as kLayerColumns and as the values r[0] to r[4] that confirm reads back.
    setRow(layers_, r, {l.thickness, l.kx, l.kz, l.decay, l.porosity});
  }
  points_->setRowCount(static_cast<int>(g.points.size()));
  for (int r = 0; r < static_cast<int>(g.points.size()); ++r)
    setRow(points_, r, {g.points[static_cast<size_t>(r)].x, g.points[static_cast<size_t>(r)].h});
  sines_->setRowCount(static_cast<int>(g.sines.size()));
  for (int r = 0; r < static_cast<int>(g.sines.size()); ++r)
    setRow(sines_, r, {g.sines[static_cast<size_t>(r)].amplitude, g.sines[static_cast<size_t>(r)].waves});
  const auto show = [this](const std::string& name, float value) {
    // The edit is used without a check, so each name shown below must have been made by one of the
    // pages.
    field(name)->setText(QString::fromStdString(formatRealField(value)));
  };
  show(std::string(kinds::general::kSmoothingField.field), g.smoothing);
  show(std::string(kinds::general::kSlopeField.field), g.slope);
  show("single.slopeOrAmplitude", p.slopeOrAmplitude);
  // The same stored value appears on two pages. Changing one edit does not update the other, and
  // confirm reads only the one on the chosen page.
  show("multiple.slopeOrAmplitude", p.slopeOrAmplitude);
  show("multiple.rightHead", p.rightHead);
  show("multiple.sineWaveCount", p.sineWaveCount);
  const int form = static_cast<int>(g.waterTable);
  // A stored way no page has shows none; OK then leaves it to the checks.
  choice_->setCurrentIndex(form >= 0 && form <= kLastWaterTableForm ? form : -1);
  // Called directly because the choice box sends no signal when the index it is given is already
  // the current one.
  showPage(choice_->currentIndex());
  updateButtons();
}

void CGeneralSectionDlg::showPage(int form) {
  const int page = form < 0 ? -1 : pageOf(form);
  // A stacked widget always shows one of its pages, so a way without a page has to hide the whole
  // stack.
  pages_->setVisible(page >= 0);
  if (page >= 0) pages_->setCurrentIndex(page);
}

// Has to follow each change in the number of layers, which stays between 1 and kMaxGeneralLayers;
// addLayer and removeLayer check the same limits themselves.
void CGeneralSectionDlg::updateButtons() {
  addLayer_->setEnabled(layers_->rowCount() < kMaxGeneralLayers);
  removeLayer_->setEnabled(layers_->rowCount() > 1);
}

void CGeneralSectionDlg::addLayer() {
  if (layers_->rowCount() >= kMaxGeneralLayers) return;
  // Both rows are worked out before the insertion. The new row goes directly below its source, so
  // the source keeps its index and can still be read afterwards.
  const int from = chosenOrLast(layers_);
  const int at = rowBelowChosen(layers_);
  layers_->insertRow(at);
  for (int c = 0; c < layers_->columnCount(); ++c) {
    const QTableWidgetItem* item = from >= 0 ? layers_->item(from, c) : nullptr;
    // A clone carries over the stored value and the shown text along with the visible one, so the
    // copied layer keeps its full precision.
    layers_->setItem(at, c, item != nullptr ? item->clone() : valueItem(GeneralLayer{}.thickness));
  }
  // Without a current cell the column is -1, which is raised to the first column.
  layers_->setCurrentCell(at, std::max(layers_->currentColumn(), 0));
  updateButtons();
}

void CGeneralSectionDlg::removeLayer() {
  if (layers_->rowCount() <= 1) return;
  layers_->removeRow(chosenOrLast(layers_));
  updateButtons();
}

void CGeneralSectionDlg::addPoint() {
  // Only an empty table gives 0 here, as a chosen row gives at least 1.
  const int at = rowBelowChosen(points_);
  const auto value = [this](int row, int column) {
    // A cell that is not a number counts as 0 for the suggestion only; the refusal is left to OK.
    return itemValue(points_->item(row, column)).value_or(0.0f);
  };
  // The first point of an empty table starts at x = 0, with the stored section's depth as its
  // head.
  float x = 0.0f, h = static_cast<float>(state_.problem.general.depth());
  if (at > 0 && at < points_->rowCount()) {
    // Between two points the new one takes the midpoint: 100 and 200 with heads 50 and 60 give x =
    // 150 and a head of 55. The row is not inserted yet, so at is still the lower neighbour.
    x = (value(at - 1, 0) + value(at, 0)) / 2.0f;
    h = (value(at - 1, 1) + value(at, 1)) / 2.0f;
  } else if (at > 0) {
    // After the last point the step is a tenth of the stored domain length: with 1000, a last x of
    // 400 leads to 500 at the same head. A length that is not positive counts as 1, a step of 0.1.
    const float length = state_.problem.domainLength > 0.0f ? state_.problem.domainLength : 1.0f;
    x = value(at - 1, 0) + length / 10.0f;
    h = value(at - 1, 1);
  }
  points_->insertRow(at);
  setRow(points_, at, {x, h});
  points_->setCurrentCell(at, 0);
}

void CGeneralSectionDlg::removePoint() {
  // Unlike the layers, the points may all be removed; whether an empty table is acceptable is left
  // to the checks in confirm.
  if (points_->rowCount() > 0) points_->removeRow(chosenOrLast(points_));
}

void CGeneralSectionDlg::addSine() {
  const int at = rowBelowChosen(sines_);
  sines_->insertRow(at);
  setRow(sines_, at, {SineTerm{}.amplitude, SineTerm{}.waves});
  sines_->setCurrentCell(at, 0);
}

void CGeneralSectionDlg::removeSine() {
  if (sines_->rowCount() > 0) sines_->removeRow(chosenOrLast(sines_));
}

// Replaces the rows of the points table with those of a file. Only the widgets change, so Cancel
// still drops the profile.
void CGeneralSectionDlg::readProfile() {
  const QString path = dialogs_.getOpenFileName(
      this, {QStringLiteral("Read the water table's profile"), QString(),
             {QStringLiteral("Profiles (*.csv *.txt)"), QStringLiteral("All files (*)")}});
  // An empty path means that no file was chosen, and everything stays as it was.
  if (path.isEmpty()) return;
  const ProfileReading read = kinds::general::readProfileFile(QFile::encodeName(path).toStdString());
  // Checked before the table is touched, so a file that cannot be read leaves the present points
  // in place.
  if (!read.error.empty()) {
    dialogs_.message(this, QMessageBox::Warning, QString::fromStdString(read.error));
    return;
  }
  points_->setRowCount(static_cast<int>(read.points.size()));
  for (int r = 0; r < static_cast<int>(read.points.size()); ++r)
    setRow(points_, r, {read.points[static_cast<size_t>(r)].x, read.points[static_cast<size_t>(r)].h});
  // The choice moves to profile even if the file was read while the typed points were chosen; both
  // use the page already in view.
  choice_->setCurrentIndex(static_cast<int>(WaterTableForm::profile));
  // The file name is put in last, so a percent sign and digit within it are not taken for a place
  // to fill.
  profileNote_->setText(QStringLiteral("%1 points read from %2")
                            .arg(read.points.size())
                            .arg(QFileInfo(path).fileName()));
}

// The table form works on state_ and not on a draft, so what it stores remains even if this dialog
// is cancelled. OnInput compares the problem before and after for that reason.
void CGeneralSectionDlg::openSegments() {
  guardCommand(dialogs_, this, [this] {
    CSlopeTableDlg table(state_, dialogs_, this);
    dialogs_.exec(table);
  });
}

void CGeneralSectionDlg::selectCell(QTableWidget* table, int row, int column) {
  table->setCurrentCell(row, column);
  table->setFocus(Qt::OtherFocusReason);
}

std::optional<FieldRefusal> CGeneralSectionDlg::confirm(const FieldTexts& texts) {
  // Everything is converted into this copy, so a refusal at any point below returns with state_
  // unchanged.
  ProblemState draft = state_;
  if (auto refusal = confirmForm(form(), texts, draft)) return refusal;
  const auto refuseCell = [this](QTableWidget* table, std::pair<int, int> cell) {
    // The cell is selected here because onOk can only focus edits made by makeField, and table
    // cells are not among them.
    selectCell(table, cell.first, cell.second);
    return FieldRefusal{"", kPleaseEnterNumber};
  };
  // A field left as it was shown keeps its value.
  const auto real = [&texts](const std::string& name, float& target) {
    // The name must be that of an existing edit, or at() throws. On a text that is not a number
    // the target keeps its value and the result is false.
    const std::string& text = texts.at(name);
    if (text == formatRealField(target)) return true;
    const std::optional<float> value = parseRealField(text);
    if (value) target = *value;
    return value.has_value();
  };
  ProblemDefinition& p = draft.problem;
  GeneralSection& g = p.general;
  const RowsRead layers = readRows(layers_);
  if (layers.refused) return refuseCell(layers_, *layers.refused);
  g.layers.clear();
  for (const std::vector<float>& r : layers.rows) g.layers.push_back({r[0], r[1], r[2], r[3], r[4]});
  // Without a choice the stored way remains in the draft, and the check of the whole section below
  // decides about it.
  if (choice_->currentIndex() >= 0) g.waterTable = static_cast<WaterTableForm>(choice_->currentIndex());
  const auto refuseField = [](std::string_view name) { return FieldRefusal{std::string(name), kPleaseEnterNumber}; };
  // Only the inputs of the chosen way are read here. A half-typed number on another page does not
  // stop this step, and the edits made there are not stored by it.
  switch (g.waterTable) {
    case WaterTableForm::points:
    case WaterTableForm::profile: {
      const RowsRead points = readRows(points_);
      if (points.refused) return refuseCell(points_, *points.refused);
      g.points.clear();
      for (const std::vector<float>& r : points.rows) g.points.push_back({r[0], r[1]});
      if (!real(std::string(kinds::general::kSmoothingField.field), g.smoothing))
        return refuseField(kinds::general::kSmoothingField.field);
      break;
    }
    case WaterTableForm::sines: {
      if (!real(std::string(kinds::general::kSlopeField.field), g.slope))
        return refuseField(kinds::general::kSlopeField.field);
      const RowsRead sines = readRows(sines_);
      if (sines.refused) return refuseCell(sines_, *sines.refused);
      g.sines.clear();
      for (const std::vector<float>& r : sines.rows) g.sines.push_back({r[0], r[1]});
      break;
    }
    case WaterTableForm::single:
      if (!real("single.slopeOrAmplitude", p.slopeOrAmplitude)) return refuseField("single.slopeOrAmplitude");
      break;
    case WaterTableForm::multiple:
      // The order of this list decides which field is refused first when several are not numbers.
      for (const auto& [name, target] : {std::pair<const char*, float*>{"multiple.rightHead", &p.rightHead},
                                         {"multiple.slopeOrAmplitude", &p.slopeOrAmplitude},
                                         {"multiple.sineWaveCount", &p.sineWaveCount}})
        if (!real(name, *target)) return refuseField(name);
      break;
    // There is nothing to read from this page: the draft already has the segments as state_ held
    // them.
    case WaterTableForm::layered:
      break;
  }
  // Runs after all conversions, since it judges the section as a whole and needs the final layers,
  // water table and form fields together.
  if (const std::optional<std::string> why = kinds::general::sectionRefusal(p)) {
    const SectionCell cell = kinds::general::refusedCell(*why);
    QTableWidget* table = cell.table == SectionTable::layers   ? layers_
                          : cell.table == SectionTable::points ? points_
                          : cell.table == SectionTable::sines  ? sines_
                                                               : nullptr;
    // Selects the cell only if the refusal points to a table and the row exists there; otherwise
    // the refusal goes to a field.
    if (table != nullptr && cell.row < table->rowCount()) {
      selectCell(table, cell.row, cell.column);
      return FieldRefusal{"", *why};
    }
    // The chosen way is passed along because a value such as slopeOrAmplitude has an edit on more
    // than one page.
    return FieldRefusal{kinds::general::refusedField(*why, g.waterTable), *why};
  }
  // The one place where confirm writes to state_, reached only when nothing was refused.
  state_ = std::move(draft);
  return std::nullopt;
}

}  // namespace quorlan
