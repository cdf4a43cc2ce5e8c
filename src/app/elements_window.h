// The Elements window: a dockable table of every element of the plan, one row
// each (kind, name and the values of its kind, editable in place; a value the kind
// has not is left blank), and after a solution the solved strength and discharge.
// Selecting a row selects the element in the view; selecting one in the view
// selects its row. An edited cell is one undoable step, refused with the
// properties form's words.
#pragma once

#include <QDockWidget>
#include <vector>

#include "forms/element_editing.h"
#include "forms/element_results.h"

class QTableWidget;
class QTableWidgetItem;

namespace quorlan {

class CQuorlanDoc;
class ElementEditor;
struct AppServices;

class ElementsWindow : public QDockWidget {
  Q_OBJECT

 public:
  ElementsWindow(CQuorlanDoc& doc, ElementEditor& editor, AppServices& services, QWidget* parent = nullptr);

  QTableWidget* table() const { return table_; }
  // The element of each row.
  const std::vector<ElementRef>& rows() const { return rows_; }
  // The columns after kind and name: the properties' names, then "strength" and "discharge".
  const std::vector<std::string>& columns() const { return columns_; }
  void refresh();

 private:
  void cellEdited(QTableWidgetItem* item);
  void rowChosen();
  void showSelection();

  CQuorlanDoc& doc_;
  ElementEditor& editor_;
  AppServices& services_;
  QTableWidget* table_ = nullptr;
  std::vector<ElementRef> rows_;
  std::vector<std::string> columns_;
  bool filling_ = false;
};

}  // namespace quorlan
