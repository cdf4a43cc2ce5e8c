/*
 * Shows the wells or slopes of the ProblemState in an editable grid and writes them back on OK.
 * fill() copies the state into cellTexts_ and the grid, and onOk() passes cellTexts_, not the
 * grid's cells, to storeTableTexts(). The count button opens a one-field form that changes the
 * number of items, after which fill() runs again. The concrete dialogs only choose the table kind
 * and the wording.
 */
#include "forms_qt/table_dialogs.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/field_help.h"
#include "forms_qt/command_guard.h"
#include "forms_qt/dialog_help.h"
#include "model/number_text.h"

namespace quorlan {

TableDialog::TableDialog(TableKind kind, const char* countLabel, ProblemState& state, DialogProvider& dialogs,
                         QWidget* parent)
    : QDialog(parent),
      kind_(kind),
      state_(state),
      dialogs_(dialogs),
      countButton_(new QPushButton(this)),
      grid_(new CEditableGrid(this)) {
  setWindowTitle(QString::fromUtf8(tableTitle(kind)));
  auto* layout = new QVBoxLayout(this);
  auto* countRow = new QHBoxLayout();
  countRow->addWidget(new QLabel(QString::fromUtf8(countLabel), this));
  countButton_->setObjectName(QStringLiteral("countButton"));
  countButton_->setAutoDefault(false);
  countRow->addWidget(countButton_);
  countRow->addStretch();
  layout->addLayout(countRow);
  grid_->setObjectName(QStringLiteral("grid"));
  layout->addWidget(grid_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ok->setObjectName(QStringLiteral("ok"));
  ok->setDefault(true);
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
  layout->addWidget(buttons);

  connect(countButton_, &QPushButton::clicked, this, &TableDialog::onCount);
  connect(ok, &QPushButton::clicked, this, &TableDialog::onOk);
  connect(buttons, &QDialogButtonBox::rejected, this, &TableDialog::reject);
  fill();
  grid_->setFocus(Qt::OtherFocusReason);  // the table opens ready for typing
  explainDialog(*this);
}

// Rebuilds the whole table, at opening and after each use of the count button. Row 0 holds the
// heads and column 0 the item numbers, so data starts at row 1, column 1. setCellText() acts on
// the current cell, which is why the row and column are set before each call.
void TableDialog::fill() {
  // A negative count is treated as no items, which leaves just the head row.
  const int items = std::max(tableItemCount(kind_, state_), 0);
  const std::vector<TableColumn>& columns = tableColumns(kind_);
  const int cols = static_cast<int>(columns.size());
  cellTexts_ = fillTableTexts(kind_, state_);
  // The grid gets a pointer to the member, not a copy, so cellTexts_ has to live as long as the
  // grid uses it.
  grid_->setCellTexts(&cellTexts_);
  countButton_->setText(QString::fromStdString(text::formatD(items)));
  grid_->setGridCols(cols);
  grid_->setGridRows(items + 1);
  for (int c = 0; c < cols; ++c) grid_->setColWidthTwips(c, columns[c].widthTwips);
  for (int c = 0; c < cols; ++c) {
    grid_->setGridRow(0);
    grid_->setGridCol(c);
    grid_->setCellText(QString::fromUtf8(columns[c].head));
    const QString help = QString::fromStdString(fieldHelp(tableTitle(kind_), columns[c].head));
    grid_->horizontalHeaderItem(c)->setToolTip(help);
    grid_->horizontalHeaderItem(c)->setWhatsThis(help);
  }
  grid_->widenColumnsToHeads();
  grid_->fitWidthToColumns();
  for (int i = 1; i <= items; ++i) {
    grid_->setGridRow(i);
    grid_->setGridCol(0);
    grid_->setCellText(QString::fromStdString(text::formatD(i)));
  }
  for (int i = 1; i <= items; ++i) {
    for (int c = 1; c < cols; ++c) {
      grid_->setGridRow(i);
      grid_->setGridCol(c);
      const int64_t index = cellTextIndex(i, c, cols);
      grid_->setCellText(QString::fromStdString(cellTexts_[static_cast<size_t>(index)]));
    }
  }
  // With items, the loops leave the current cell on the last one filled. Without any they stop at
  // the last head, so the first data column is chosen instead.
  if (items == 0) {
    grid_->setGridRow(0);
    grid_->setGridCol(1);
  }
}

// The count form and the refill run under separate guards, so a failure in the first does not skip
// the second.
void TableDialog::onCount() {
  guardCommand(dialogs_, this, [this] {
    if (kind_ == TableKind::Wells) {
      CWellCountDlg count(state_, dialogs_, this);
      dialogs_.exec(count);
    } else {
      CSlopeCountDlg count(state_, dialogs_, this);
      dialogs_.exec(count);
    }
  });
  // Whatever the count form did, the table shows the state again.
  guardCommand(dialogs_, this, [this] { fill(); });
}

// accepted_ is set before the store, so it already reads 1 while a refused table stays open; a
// later Cancel turns it to 0. The dialog closes only if the guarded store succeeds and refuses no
// cell.
void TableDialog::onOk() {
  accepted_ = 1;
  std::optional<size_t> refused;
  if (!guardCommand(dialogs_, this,
                    [this, &refused] { refused = storeTableTexts(kind_, cellTexts_, state_); }))
    return;
  if (refused) {
    // The refused index counts data cells row by row from 0, without the heads and item numbers,
    // hence the 1 added to each. With three data columns, index 7 gives row 7 / 3 + 1 = 3 and
    // column 7 % 3 + 1 = 2.
    const int dataCols = tableDataColumns(kind_);
    const int row = static_cast<int>(*refused / dataCols) + 1;
    const int col = static_cast<int>(*refused % dataCols) + 1;
    grid_->setGridRow(row);
    grid_->setGridCol(col);
    showRefusal(dialogs_, this, QString::fromUtf8(kPleaseEnterNumber), grid_);
    return;
  }
  accept();
}

void TableDialog::reject() {
  accepted_ = 0;
  QDialog::reject();
}

CWellTableDlg::CWellTableDlg(ProblemState& state, DialogProvider& dialogs, QWidget* parent)
    : TableDialog(TableKind::Wells, "Number of wells = ", state, dialogs, parent) {}

CSlopeTableDlg::CSlopeTableDlg(ProblemState& state, DialogProvider& dialogs, QWidget* parent)
    : TableDialog(TableKind::Slopes, "Number of slopes", state, dialogs, parent) {}

// The form has a single field, the first that countFields() declares for the kind, so that list
// must not be empty. The field is made before showTexts() fills it.
CountDialog::CountDialog(TableKind kind, const char* title, const char* label, ProblemState& state,
                         DialogProvider& dialogs, QWidget* parent)
    : FieldFormDialog(QString::fromUtf8(title), state, dialogs, parent), kind_(kind) {
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QString::fromUtf8(label), this), 0, 0);
  layout->addWidget(makeField(countFields(kind).front().name), 0, 1);
  layout->addWidget(makeButtons(), 1, 0, 1, 2);
  showTexts(loadCountTexts(kind, state));
  explainDialog(*this);
}

// confirmCount() gets the state itself, so an opening table sees a new count as soon as it calls
// fill() again.
std::optional<FieldRefusal> CountDialog::confirm(const FieldTexts& texts) {
  return confirmCount(kind_, texts, state_);
}

CWellCountDlg::CWellCountDlg(ProblemState& state, DialogProvider& dialogs, QWidget* parent)
    : CountDialog(TableKind::Wells, "No. of wells", "No. of wells", state, dialogs, parent) {}

CSlopeCountDlg::CSlopeCountDlg(ProblemState& state, DialogProvider& dialogs, QWidget* parent)
    : CountDialog(TableKind::Slopes, "Number slopes", "Number of slopes", state, dialogs, parent) {}

}  // namespace quorlan
