// "Flow budget": the budget of a section as tables (forms/budget_table.h), named
// "totals", "areas", "hingePoints" and "flowSystems", with "copy" (also Ctrl+C),
// which puts them on the clipboard as tab-separated text, and Close.
#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "forms/budget_table.h"

namespace quorlan {

class CFlowBudgetDlg : public QDialog {
  Q_OBJECT

 public:
  CFlowBudgetDlg(const analysis::SectionBudget& budget, QWidget* parent = nullptr);
  // Any tables, each table widget named by `names` (the plan's: "elements",
  // "segments" and "balance").
  CFlowBudgetDlg(std::vector<TextTable> tables, const std::vector<QString>& names, QWidget* parent = nullptr);

  // What Copy puts on the clipboard.
  QString copiedText() const;
  void copy();

 private:
  void build(const std::vector<QString>& names, QWidget* parent);

  std::vector<TextTable> tables_;
};

}  // namespace quorlan
