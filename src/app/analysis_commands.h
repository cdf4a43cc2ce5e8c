// The analysis commands: Quorlan > Pathlines and Capture zones (plan), which
// change what the analysis is asked for as one step, traced before the step is
// made while results are drawn; Flow budget (sections), shown in its own dialog
// and kept for the problem it was traced for; and the pathline a Ctrl+click starts.
#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "analysis/analysis_run.h"
#include "analysis/section_budget.h"
#include "forms/analysis_forms.h"
#include "model/problem_state.h"

namespace quorlan {

class CQuorlanDoc;
class DialogProvider;

class AnalysisCommands : public QObject {
  Q_OBJECT

 public:
  AnalysisCommands(CQuorlanDoc& doc, DialogProvider& dialogs);

  // A Ctrl+click's pathline from `start`: one step, traced first while results are
  // drawn. What the status bar says about it (or that it was cancelled).
  QString addPathline(const PathlineStartPoint& start);

 public slots:
  void OnPathlines();
  void OnCaptureZones();
  void OnFlowBudget();
  void OnAges();

 private:
  // The Flow budget of a plan with elements: every element's discharge and the balance.
  void showPlanBudget();
  // `draft` (the state with other analysis settings) as one step; nothing when
  // its analysis was cancelled or nothing changed.
  template <typename Command>
  bool commitAnalysisSettings(const ProblemState& draft, const QString& text);

  CQuorlanDoc& doc_;
  DialogProvider& dialogs_;
  struct KeptBudget {
    ProblemDefinition problem;
    float timeLimit = 0.0f;
    analysis::SectionBudget budget;
  };
  std::optional<KeptBudget> budget_;         // the last one shown
  struct KeptAges {
    ProblemDefinition problem;
    float timeLimit = 0.0f;
    analysis::WaterAges ages;
  };
  std::optional<KeptAges> ages_;  // the last distribution shown
  TimeUnit isochroneUnit_ = TimeUnit::days;  // as the Capture zones dialog was left
};

}  // namespace quorlan
