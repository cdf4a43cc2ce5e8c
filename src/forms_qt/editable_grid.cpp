/*
 * Lets the user edit table cells through a single text box laid over the current cell. Callers
 * count rows with the head row, while QTableWidget does not, so grid row r is table row r - 1 and
 * columns are the same in both. openEditor records the edited cell in editRow_ and editCol_, apart
 * from the current cell, so that commitEdit still writes to the right place after the selection
 * has moved. An edit is open exactly while the editor is visible. A commit updates both the shown
 * item and the owner's text store.
 */
#include "forms_qt/editable_grid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include "forms/table_store.h"

namespace quorlan {

// The editor is a child of the viewport because visualRect gives positions in viewport
// coordinates.
CCellEdit::CCellEdit(CEditableGrid* grid) : QLineEdit(grid->viewport()), grid_(grid) {
  setFrame(false);
  setObjectName(QStringLiteral("cellEditor"));
  hide();
}

void CCellEdit::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      grid_->cancelEdit();
      grid_->setFocus(Qt::OtherFocusReason);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      // Commits before the focus moves; the grid's focusInEvent then finds no open edit and does
      // nothing more.
      grid_->commitEdit();
      grid_->setFocus(Qt::OtherFocusReason);
      break;
    default:
      QLineEdit::keyPressEvent(event);
      break;
  }
  // Keys the text box leaves (up, down, page keys) must not move the grid's cell
  // under an open edit, nor reach the dialog.
  event->accept();
}

CEditableGrid::CEditableGrid(QWidget* parent) : QTableWidget(parent), editor_(nullptr) {
  editor_ = new CCellEdit(this);
  // Qt's own item editors stay off, so CCellEdit is the only way a cell is edited.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  verticalHeader()->hide();
  horizontalHeader()->setSectionsClickable(false);
  horizontalHeader()->setHighlightSections(false);
  setColumnCount(1);
  connect(this, &QTableWidget::currentCellChanged, this,
          [this](int row, int column, int, int) { onCurrentCellChanged(row, column); });
}

// Takes the count with the head row: 5 gives 4 table rows, and 0 or 1 gives none. An open edit is
// dropped first, because its cell may be about to vanish.
void CEditableGrid::setGridRows(int rows) {
  if (isEditing()) cancelEdit();
  setRowCount(std::max(rows - 1, 0));
  for (int r = 0; r < rowCount(); ++r) itemAt(r + 1, 0);  // the number column is never editable
  // Keeps the current row inside the new size: with rows at 5, a current row of 7 becomes 4.
  if (currentRow_ >= std::max(rows, 1)) currentRow_ = std::max(rows - 1, 0);
}

int CEditableGrid::gridRows() const {
  return rowCount() + 1;
}

// Keeps at least the number column, and gives each column a head item so that its text can be set.
void CEditableGrid::setGridCols(int cols) {
  if (isEditing()) cancelEdit();
  setColumnCount(std::max(cols, 1));
  for (int c = 0; c < columnCount(); ++c)
    if (horizontalHeaderItem(c) == nullptr) setHorizontalHeaderItem(c, new QTableWidgetItem());
  if (currentCol_ >= columnCount()) currentCol_ = columnCount() - 1;
}

int CEditableGrid::gridCols() const {
  return columnCount();
}

// Clamps out-of-range rows instead of refusing them. Row 0 has no table cell, so it is only
// remembered here; for other rows the table's selection follows, and a change of cell commits an
// open edit.
void CEditableGrid::setGridRow(int row) {
  currentRow_ = std::clamp(row, 0, std::max(gridRows() - 1, 0));
  if (currentRow_ >= 1) setCurrentCell(currentRow_ - 1, currentCol_);
}

void CEditableGrid::setGridCol(int col) {
  currentCol_ = std::clamp(col, 0, gridCols() - 1);
  if (currentRow_ >= 1) setCurrentCell(currentRow_ - 1, currentCol_);
}

// Returns the item at a grid position and creates it when the table has none, so callers need no
// null check. The table owns the new item.
QTableWidgetItem* CEditableGrid::itemAt(int gridRow, int gridCol) {
  if (gridRow == 0) {
    QTableWidgetItem* head = horizontalHeaderItem(gridCol);
    if (head == nullptr) setHorizontalHeaderItem(gridCol, head = new QTableWidgetItem());
    return head;
  }
  QTableWidgetItem* cell = item(gridRow - 1, gridCol);
  if (cell == nullptr) {
    cell = new QTableWidgetItem();
    if (gridCol == 0) {
      // Number cells are enabled but not selectable, and are coloured like buttons to look fixed.
      cell->setFlags(Qt::ItemIsEnabled);
      cell->setBackground(palette().button());
      cell->setForeground(palette().buttonText());
    } else {
      cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    setItem(gridRow - 1, gridCol, cell);
  }
  return cell;
}

// Being const, it creates no item: a cell that has none reads as empty text.
QString CEditableGrid::cellText() const {
  if (currentRow_ == 0) {
    const QTableWidgetItem* head = horizontalHeaderItem(currentCol_);
    return head == nullptr ? QString() : head->text();
  }
  const QTableWidgetItem* cell = item(currentRow_ - 1, currentCol_);
  return cell == nullptr ? QString() : cell->text();
}

// Changes only the shown item; the text store is written by commitEdit alone.
void CEditableGrid::setCellText(const QString& text) {
  itemAt(currentRow_, currentCol_)->setText(text);
}

void CEditableGrid::setColWidthTwips(int col, int twips) {
  // A twip is 1/1440 inch: 720 twips at 96 dots per inch give 48 pixels.
  setColumnWidth(col, twips * logicalDpiX() / 1440);
}

void CEditableGrid::widenColumnsToHeads() {
  for (int c = 0; c < columnCount(); ++c)
    setColumnWidth(c, std::max(columnWidth(c), horizontalHeader()->sectionSizeHint(c)));
}

void CEditableGrid::fitWidthToColumns() {
  // Counts the frame on both sides and reserves the scroll bar's width even while it is hidden.
  int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
  for (int c = 0; c < columnCount(); ++c) width += columnWidth(c);
  setMinimumWidth(width);
}

void CEditableGrid::onCurrentCellChanged(int row, int column) {
  // Choosing another cell ends the edit in the cell that was being edited.
  commitEdit();
  // Qt reports -1 when no cell is current; the last known position is then kept. Otherwise table
  // row 2 becomes grid row 3.
  if (row >= 0 && column >= 0) {
    currentRow_ = row + 1;
    currentCol_ = column;
  }
}

void CEditableGrid::openEditor(const QString& typed) {
  if (currentRow_ < 1 || currentCol_ < 1 || currentRow_ >= gridRows()) return;  // fixed cells are not edited
  if (isEditing()) commitEdit();
  editRow_ = currentRow_;
  editCol_ = currentCol_;
  // Scrolls before placing the editor, since the cell's rectangle depends on the scroll position.
  scrollToItem(itemAt(editRow_, editCol_));
  editor_->setText(cellText());
  editor_->selectAll();
  // The whole text is selected at this point, so insert replaces it: typing 7 on a cell holding
  // 12.5 leaves 7.
  if (!typed.isEmpty()) editor_->insert(typed);  // typing on a cell starts a new value
  placeEditor();
  editor_->show();
  editor_->setFocus(Qt::OtherFocusReason);
}

void CEditableGrid::commitEdit() {
  if (!isEditing()) return;
  // Text and position are copied before the editor is cleared and the position reset to -1, as
  // both are still needed for the write.
  const QString text = editor_->text();
  const int row = editRow_;
  const int col = editCol_;
  editor_->clear();
  editor_->hide();
  editRow_ = editCol_ = -1;
  // A position outside the present grid, or in a fixed row or column, is dropped without a write.
  if (row < 1 || row >= gridRows() || col < 1 || col >= gridCols()) return;
  itemAt(row, col)->setText(text);
  const int64_t index = cellTextIndex(row, col, gridCols());
  // Without a store, or with an index outside it, only the shown cell changes; the store is never
  // enlarged here.
  if (cellTexts_ != nullptr && index >= 0 && static_cast<size_t>(index) < cellTexts_->size())
    (*cellTexts_)[static_cast<size_t>(index)] = text.toStdString();
}

void CEditableGrid::cancelEdit() {
  editor_->clear();
  editor_->hide();
  editRow_ = editCol_ = -1;
}

void CEditableGrid::placeEditor() {
  if (editRow_ < 1) return;
  editor_->setGeometry(visualRect(model()->index(editRow_ - 1, editCol_)));
}

// Enter opens the editor with the cell's text, and a printable key opens it with that character.
// Other keys go on to QTableWidget for moving about.
void CEditableGrid::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      openEditor();
      event->accept();
      return;
    case Qt::Key_Escape:
      event->accept();  // the grid keeps Escape: it does not cancel the dialog
      return;
    default:
      break;
  }
  const QString text = event->text();
  // A character outside the 16-bit range arrives as a surrogate pair whose first half does not
  // count as printable, so it is tested separately. Keys held with Ctrl, Alt or Meta are left for
  // shortcuts.
  const bool typed = !text.isEmpty() && (text.at(0).isPrint() || text.at(0).isSurrogate()) &&
                     !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (typed) {
    openEditor(text);
    event->accept();
    return;
  }
  QTableWidget::keyPressEvent(event);
  // The base class may leave these unaccepted, for instance at the table's edge; accepting them
  // keeps them from the dialog.
  if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab || event->key() == Qt::Key_Up ||
      event->key() == Qt::Key_Down || event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)
    event->accept();
}

void CEditableGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  if (!index.isValid()) return;
  // Makes the clicked cell current first, because openEditor works on the current cell; it refuses
  // the number column itself.
  setCurrentCell(index.row(), index.column());
  openEditor();
  event->accept();
}

void CEditableGrid::focusInEvent(QFocusEvent* event) {
  QTableWidget::focusInEvent(event);
  commitEdit();
}

// The editor does not belong to a cell, so it must be placed again whenever the contents scroll,
// or it would cover the wrong one.
void CEditableGrid::scrollContentsBy(int dx, int dy) {
  QTableWidget::scrollContentsBy(dx, dy);
  if (isEditing()) placeEditor();
}

void CEditableGrid::resizeEvent(QResizeEvent* event) {
  QTableWidget::resizeEvent(event);
  if (isEditing()) placeEditor();
}

}  // namespace quorlan
