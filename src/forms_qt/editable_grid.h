// A table grid with in-place cell editing, for the wells and slope tables.
//
// The grid has one fixed head row (row 0, shown as the column heads) and one fixed
// number column (column 0); rows and columns are counted with them, as the tables
// address them. A hidden cell editor is laid over the current cell when the user
// types on it (the editor then holds just the typed character) or double-clicks it
// or presses Enter (the editor holds the cell's text, wholly selected). The edit is
// committed, into the cell and into the owning table's cell-text store, when Enter
// is pressed in the editor, when another cell is chosen, or when the grid gets the
// focus back; Escape discards it. While the grid has the focus, Enter, Escape, Tab
// and the arrow keys stay in the grid and never press the dialog's OK or Cancel.
#pragma once

#include <QLineEdit>
#include <QTableWidget>
#include <string>
#include <vector>

namespace quorlan {

class CEditableGrid;

// The cell editor: Enter commits (never a line break), Escape discards, Tab
// commits like Enter; every other key edits the text.
class CCellEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit CCellEdit(CEditableGrid* grid);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  CEditableGrid* grid_;
};

class CEditableGrid : public QTableWidget {
  Q_OBJECT

 public:
  explicit CEditableGrid(QWidget* parent = nullptr);

  // The owning table's store, one text per data cell; not owned by the grid.
  void setCellTexts(std::vector<std::string>* cellTexts) { cellTexts_ = cellTexts; }

  // Sizes and the current cell, fixed row and column included.
  void setGridRows(int rows);
  int gridRows() const;
  void setGridCols(int cols);
  int gridCols() const;
  void setGridRow(int row);
  int gridRow() const { return currentRow_; }
  void setGridCol(int col);
  int gridCol() const { return currentCol_; }
  // Text of the current cell (row 0: the column head).
  QString cellText() const;
  void setCellText(const QString& text);
  void setColWidthTwips(int col, int twips);
  // Widens every column too narrow for its head at the header's font.
  void widenColumnsToHeads();
  // Makes the grid at least wide enough to show every column beside a vertical scroll bar.
  void fitWidthToColumns();

  CCellEdit* editor() const { return editor_; }
  bool isEditing() const { return editor_->isVisible(); }

  // Opens the editor on the current cell: with the typed text as a new value, or,
  // when `typed` is empty (Enter, double-click), with the cell's text selected.
  // A fixed cell opens nothing.
  void openEditor(const QString& typed = QString());
  // Writes the editor's text into the cell that was being edited and into the
  // store, then empties and hides the editor. Nothing when no edit is open.
  void commitEdit();
  // Empties and hides the editor without storing.
  void cancelEdit();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void onCurrentCellChanged(int row, int column);
  void placeEditor();
  QTableWidgetItem* itemAt(int gridRow, int gridCol);

  CCellEdit* editor_;
  std::vector<std::string>* cellTexts_ = nullptr;
  int currentRow_ = 0;
  int currentCol_ = 0;
  int editRow_ = -1;  // the cell being edited, in grid coordinates
  int editCol_ = -1;
};

}  // namespace quorlan
