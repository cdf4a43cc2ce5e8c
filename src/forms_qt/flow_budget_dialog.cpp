/*
 * Shows a list of text tables in one scrolling, read-only window and copies them as tab-separated
 * text. Both constructors keep the tables in tables_ and leave the layout to build, which makes
 * one label and one table widget for each. The widgets only display: copying formats tables_
 * itself, so it takes all the tables whatever is selected or scrolled out of view.
 */
#include "forms_qt/flow_budget_dialog.h"

#include <QAction>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "forms/field_help.h"
#include "forms_qt/dialog_help.h"

namespace quorlan {

namespace {

// Matched by position with what budgetTables returns, so the two orders must agree. Each name also
// serves tableOf as the key for the table's help text.
const char* const kTableNames[] = {"totals", "areas", "hingePoints", "flowSystems"};

// Each row must hold at least as many cells as there are heads, since the cells are indexed by the
// head count.
QTableWidget* tableOf(const TextTable& table, const QString& name, QWidget* parent) {
  auto* widget =
      new QTableWidget(static_cast<int>(table.rows.size()), static_cast<int>(table.heads.size()), parent);
  widget->setObjectName(name);
  widget->setEditTriggers(QAbstractItemView::NoEditTriggers);
  widget->verticalHeader()->hide();
  // The help is looked up by the table's name, so all its column heads share one text.
  const QString help = QString::fromStdString(fieldHelp(kFlowBudgetTitle, name.toStdString()));
  for (int c = 0; c < widget->columnCount(); ++c) {
    auto* head = new QTableWidgetItem(QString::fromStdString(table.heads[static_cast<size_t>(c)]));
    head->setWhatsThis(help);
    head->setToolTip(help);
    widget->setHorizontalHeaderItem(c, head);
  }
  for (int r = 0; r < widget->rowCount(); ++r)
    for (int c = 0; c < widget->columnCount(); ++c)
      widget->setItem(r, c,
                      new QTableWidgetItem(QString::fromStdString(
                          table.rows[static_cast<size_t>(r)][static_cast<size_t>(c)])));
  // Has to follow the filling of the cells and precede the width below, which adds up the
  // resulting column widths.
  widget->resizeColumnsToContents();
  // Every column in sight, and the rows of a short table (a long one scrolls).
  const int frame = 2 * widget->frameWidth();
  // Room for the vertical scroll bar is always included, so that its appearance in a long table
  // does not cover the last column.
  const int scrollBar = widget->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  widget->setMinimumWidth(widget->horizontalHeader()->length() + frame + scrollBar);
  // A table of 3 rows asks for the height of 3, one of 20 rows for the height of 8 and scrolls the
  // rest.
  const int rows = std::min(widget->rowCount(), 8);
  widget->setMinimumHeight(widget->horizontalHeader()->sizeHint().height() +
                           rows * widget->verticalHeader()->defaultSectionSize() + frame);
  return widget;
}

}  // namespace

CFlowBudgetDlg::CFlowBudgetDlg(const analysis::SectionBudget& budget, QWidget* parent)
    : QDialog(parent), tables_(budgetTables(budget)) {
  std::vector<QString> names;
  for (const char* name : kTableNames) names.push_back(QString::fromLatin1(name));
  build(names, parent);
}

CFlowBudgetDlg::CFlowBudgetDlg(std::vector<TextTable> tables, const std::vector<QString>& names, QWidget* parent)
    : QDialog(parent), tables_(std::move(tables)) {
  build(names, parent);
}

void CFlowBudgetDlg::build(const std::vector<QString>& names, QWidget* parent) {
  setWindowTitle(QString::fromLatin1(kFlowBudgetTitle));
  auto* layout = new QVBoxLayout(this);
  // The tables scroll together inside the dialog, which fits the screen.
  auto* contents = new QWidget(this);
  auto* tables = new QVBoxLayout(contents);
  tables->setContentsMargins(0, 0, 0, 0);
  for (size_t t = 0; t < tables_.size(); ++t) {
    tables->addWidget(new QLabel(QString::fromStdString(tables_[t].title), contents));
    // A table beyond the end of names is called after its index: with three names given, the
    // fourth table becomes "table3".
    tables->addWidget(tableOf(tables_[t], t < names.size() ? names[t] : QStringLiteral("table%1").arg(t), contents));
  }
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("tables"));
  scroll->setWidget(contents);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // With no horizontal scroll bar, anything too wide would be out of reach; the minimum width set
  // below therefore covers the contents and the vertical bar.
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  scroll->setMinimumWidth(contents->sizeHint().width() + scrollBar);
  layout->addWidget(scroll, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("close"));
  QPushButton* copyButton = buttons->addButton(QStringLiteral("&Copy"), QDialogButtonBox::ActionRole);
  copyButton->setObjectName(QStringLiteral("copy"));
  // Push buttons in a dialog are auto-default, so without this Enter could press Copy.
  copyButton->setAutoDefault(false);
  connect(copyButton, &QPushButton::clicked, this, &CFlowBudgetDlg::copy);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  auto* copyKey = new QAction(this);
  copyKey->setShortcut(QKeySequence::Copy);
  // The window context lets the key work wherever the focus is in the dialog, also inside a table.
  copyKey->setShortcutContext(Qt::WindowShortcut);
  connect(copyKey, &QAction::triggered, this, &CFlowBudgetDlg::copy);
  addAction(copyKey);
  explainDialog(*this);

  // As tall as the tables want, but no taller than the screen leaves room for.
  const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
  // Without a screen to ask, 1000 pixels are assumed, which limits the height to 900 below.
  const int available = screen ? screen->availableGeometry().height() : 1000;
  const int wanted = contents->sizeHint().height() + buttons->sizeHint().height() +
                     layout->contentsMargins().top() + layout->contentsMargins().bottom() + layout->spacing();
  // On a screen with 1080 pixels available the dialog gets at most 972; tables that want only 500
  // get 500.
  resize(sizeHint().width(), std::min(wanted, available * 9 / 10));
}

QString CFlowBudgetDlg::copiedText() const {
  return QString::fromStdString(tabSeparated(tables_));
}

void CFlowBudgetDlg::copy() {
  QGuiApplication::clipboard()->setText(copiedText());
}

}  // namespace quorlan
