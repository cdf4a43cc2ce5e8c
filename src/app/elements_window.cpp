/*
 * Shows the plan's elements in a table and turns edited cells into changes of the document. rows_
 * and columns_ translate a cell into an element and a property, and refresh rebuilds rows_ and all
 * cells whenever the document changes. An edit is tried on a copy of the state and committed
 * through the editor. Selection passes both ways between table and editor. The flag filling_ marks
 * changes made by the code itself, so that the handlers do not answer them.
 */
#include "app/elements_window.h"

#include <QHeaderView>
#include <QTableWidget>

#include "app/element_editor.h"
#include "app/quorlan_doc.h"
#include "forms/element_properties.h"
#include "forms_qt/command_guard.h"
#include "kinds/wells/solvers/plan_model.h"
#include "model/number_text.h"

namespace quorlan {

ElementsWindow::ElementsWindow(CQuorlanDoc& doc, ElementEditor& editor, AppServices& services, QWidget* parent)
    : QDockWidget(QStringLiteral("Elements"), parent), doc_(doc), editor_(editor), services_(services) {
  setObjectName(QStringLiteral("elementsWindow"));
  setWhatsThis(QStringLiteral("Every element of the plan with its values; edit a value in its cell. After a "
                              "calculation the solved strength and the discharge (m³/day taken out of the "
                              "aquifer) of each element."));
  QStringList headers{QStringLiteral("Kind"), QStringLiteral("Name")};
  // columns_ and headers must grow together, as entry c of columns_ is table column c + 2, after
  // Kind and Name. The name property is skipped because it has column 1 to itself.
  for (const ElementProperty& p : allElementProperties()) {
    if (p.name == "name") continue;
    columns_.push_back(p.name);
    headers << QString::fromStdString(p.unit.empty() ? p.label : p.label + " (" + p.unit + ")");
  }
  columns_.push_back("strength");
  headers << QStringLiteral("Strength");
  columns_.push_back("discharge");
  headers << QStringLiteral("Discharge (m³/day)");
  table_ = new QTableWidget(0, headers.size(), this);
  table_->setObjectName(QStringLiteral("elementsTable"));
  table_->setHorizontalHeaderLabels(headers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->verticalHeader()->setVisible(false);
  setWidget(table_);
  connect(table_, &QTableWidget::itemChanged, this, &ElementsWindow::cellEdited);
  connect(table_, &QTableWidget::itemSelectionChanged, this, &ElementsWindow::rowChosen);
  connect(&doc_, &CQuorlanDoc::changed, this, &ElementsWindow::refresh);
  connect(&editor_, &ElementEditor::selectionChanged, this, &ElementsWindow::showSelection);
  // The signals are already connected here; filling_ keeps this first fill from being taken for
  // edits.
  refresh();
}

void ElementsWindow::refresh() {
  const ProblemState& state = doc_.state();
  const ProblemDefinition& problem = state.problem;
  // Each setItem below emits itemChanged, and cellEdited would take it for something the user
  // typed if this were not set.
  filling_ = true;
  rows_ = allElements(problem);
  table_->setRowCount(static_cast<int>(rows_.size()));
  // The solved values belong to the results shown: only while they are drawn.
  std::optional<SolvedElements> solved;
  const bool drawn = state.display.headReady.isOn() || state.display.psiReady.isOn();
  // The elements are solved again at each refresh while results are drawn, so the cost of a
  // solution falls on every change of the document in that time. An outcome of the other kind
  // leaves solved empty, as an exception does.
  if (drawn && planHasElements(problem)) {
    try {
      auto outcome = solveElements(problem);
      if (auto* values = std::get_if<SolvedElements>(&outcome)) solved = std::move(*values);
    } catch (...) {
      // A model that cannot be solved shows no solved values.
    }
  }
  const auto put = [&](int row, int column, const std::string& text, bool editable) {
    auto* item = new QTableWidgetItem(QString::fromStdString(text));
    // The flags are given in full because a new item is editable by default. The table owns the
    // item and deletes the one it replaces.
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (editable) flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    table_->setItem(row, column, item);
  };
  for (size_t r = 0; r < rows_.size(); ++r) {
    const int row = static_cast<int>(r);
    const ElementRef& element = rows_[r];
    const FieldTexts texts = loadElementProperties(problem, element);
    put(row, 0, elementKindLabel(problem, element), false);
    const bool named = texts.count("name") != 0;
    // An element without a name property shows its title instead, read-only, since there is
    // nothing to store an edit in.
    put(row, 1, named ? texts.at("name") : elementTitle(problem, element), named);
    for (size_t c = 0; c < columns_.size(); ++c) {
      const std::string& name = columns_[c];
      const int column = static_cast<int>(c) + 2;
      if (name == "strength" || name == "discharge") {
        // Null when there is no solution or the solution has no entry for this element; the cell
        // is then blank.
        const SolvedElement* value = solved ? solved->find(element) : nullptr;
        put(row, column,
            value != nullptr ? text::formatG(name == "strength" ? value->strength : value->discharge, 6) : "", false);
        continue;
      }
      const auto found = texts.find(name);
      // A property the element's kind lacks gives a blank cell that cannot be edited.
      put(row, column, found != texts.end() ? found->second : "", found != texts.end());
    }
  }
  // Cleared before the call, because showSelection returns at once while it is set and the
  // selected row would be lost after each refill.
  filling_ = false;
  showSelection();
}

void ElementsWindow::cellEdited(QTableWidgetItem* item) {
  if (filling_ || item == nullptr) return;
  const int row = item->row(), column = item->column();
  // Column 0 is the kind, which is never edited; the row is checked against rows_ before it is
  // used as an index.
  if (row < 0 || static_cast<size_t>(row) >= rows_.size() || column < 1) return;
  // Undoes the offset made in refresh: table column 2 is columns_[0].
  const std::string name = column == 1 ? "name" : columns_[static_cast<size_t>(column - 2)];
  // Copied and not referenced, because refresh() assigns rows_ anew while the command is still
  // running.
  const ElementRef element = rows_[static_cast<size_t>(row)];
  guardCommand(services_.dialogs, window(), [&] {
    ProblemState next = doc_.state();
    FieldTexts texts = loadElementProperties(next.problem, element);
    // Taken out of the item at once: refresh() replaces the items, so item must not be used after
    // it.
    const std::string typed = item->text().toStdString();
    if (texts.count(name) == 0 || texts.at(name) == typed) return;
    texts[name] = typed;
    // The whole set of the element's texts is stored, with the one changed, and not the single
    // cell. On refusal next is dropped and the document has not been touched.
    if (const auto refusal = storeElementProperties(next.problem, element, texts)) {
      doc_.showMessage(QString::fromStdString(refusal->message));
      refresh();  // the cell shows the value kept
      return;
    }
    // A different text can still mean the same problem, as when 5.0 is typed over 5 and both are
    // read as one number. No undo step is made then, and refresh() puts the usual text back.
    if (next.problem == doc_.state().problem) {
      refresh();
      return;
    }
    // The title is read from the document before the commit, so a step that renames an element is
    // called after its old title.
    editor_.commitState(std::move(next), QStringLiteral("Change ") +
                                             QString::fromStdString(elementTitle(doc_.state().problem, element)));
  });
}

void ElementsWindow::rowChosen() {
  if (filling_) return;
  const QList<QTableWidgetSelectionRange> ranges = table_->selectedRanges();
  // An emptied table selection does not clear the editor's.
  if (ranges.isEmpty()) return;
  const int row = ranges.front().topRow();
  if (row < 0 || static_cast<size_t>(row) >= rows_.size()) return;
  // select can bring selectionChanged back to showSelection; the flag stops it from clearing the
  // selection the user is just making.
  filling_ = true;
  editor_.select(ElementHit{rows_[static_cast<size_t>(row)], std::nullopt});
  filling_ = false;
}

void ElementsWindow::showSelection() {
  if (filling_) return;
  const std::optional<ElementHit> selected = editor_.selected();
  // clearSelection and selectRow emit itemSelectionChanged, which rowChosen would otherwise send
  // back to the editor. With nothing selected there, or an element that has no row, the table is
  // left without a selection.
  filling_ = true;
  table_->clearSelection();
  if (selected)
    for (size_t r = 0; r < rows_.size(); ++r)
      if (rows_[r] == selected->element) table_->selectRow(static_cast<int>(r));
  filling_ = false;
}

}  // namespace quorlan
