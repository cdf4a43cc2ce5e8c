// The document: the handle through which the one problem state is named and
// changed. It holds no problem data of its own. It names the state (title and
// path), owns its undo history and the analysis traced for it, and ends every
// change, undo and redo with changed(), on which every view repaints.
//
// Every change of the problem goes through the history: a command works on a
// copy and pushes one step holding the state before and after it. The modified
// flag is the history's clean state. The commands live beside the document, one
// file for each job:
//   document_files     New, Open, the examples, restored work, Save, Save As, "Save changes?"
//   problem_commands   Options, Input, Calculate, Report, Scale, Display, Contours, Annotations, Fill the
//   frame analysis_commands  Pathlines, Capture zones, Flow budget, the pathline of a Ctrl+click
//   calculation_runs   a calculation with its analysis and picture, or an analysis, behind the progress
//   dialog
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "app/analysis_commands.h"
#include "app/analysis_keeper.h"
#include "app/app_seams.h"
#include "app/calculation_runner.h"
#include "app/calculation_runs.h"
#include "app/document_files.h"
#include "app/problem_commands.h"
#include "app/report_presenter.h"
#include "app/state_commands.h"
#include "app/uncertainty_commands.h"
#include "app/undo_history.h"
#include "model/problem_state.h"

class QWidget;

namespace quorlan {

class PictureCache;

class CQuorlanDoc : public QObject, public StateTarget {
  Q_OBJECT

 public:
  CQuorlanDoc(ProblemState& state, AppServices& services, PictureCache& picture, QObject* parent = nullptr);

  QString title() const { return title_; }
  QString path() const { return path_; }
  // The name the document goes by from now on: its full path ("" for none) and title.
  void setIdentity(const QString& path, const QString& title);
  bool isModified() const { return !history_.isClean(); }
  ProblemState& state() { return state_; }
  const ProblemState& state() const { return state_; }
  AppServices& services() { return services_; }
  CalculationRunner& calculationRunner() { return runner_; }
  UndoHistory& history() { return history_; }
  QUndoStack& undoStack() { return history_.stack(); }
  PictureCache& pictureCache() { return picture_; }
  // Counts every change of the state, so a copy knows whether it is still current.
  int64_t changeCount() const { return changeCount_; }
  // The state was read anew (opened, restored), outside the history.
  void stateReplaced() { ++changeCount_; }
  ReportPresenter& reports() { return reports_; }
  // The analysis traced for the problem, and what of it the picture shows.
  AnalysisKeeper& analysis() { return analysis_; }
  const AnalysisKeeper& analysis() const { return analysis_; }
  // View > Show analysis: the drawn pathlines, zones and stagnation points on or
  // off; view state, never a change of the document.
  void setShowingAnalysis(bool on);

  // The commands on the document, by job (above).
  DocumentFiles& files() { return files_; }
  ProblemCommands& problemCommands() { return problemCommands_; }
  AnalysisCommands& analysisCommands() { return analysisCommands_; }
  UncertaintyCommands& uncertaintyCommands() { return uncertaintyCommands_; }
  CalculationRuns& runs() { return runs_; }
  using Recalculation = CalculationRuns::Recalculation;
  Recalculation recalculate(ProblemState& working) { return runs_.recalculate(working); }

  // The window dialogs and messages belong to.
  void setDialogParent(QWidget* parent) { dialogParent_ = parent; }
  QWidget* dialogParent() const { return dialogParent_; }
  // Where messages go instead of message boxes while no window is shown (printing
  // from the command line); nullptr for message boxes.
  void setMessageStream(std::ostream* stream) { messageStream_ = stream; }
  void showMessage(const QString& text, QMessageBox::Icon icon = QMessageBox::Warning);

  // Makes `command` the newest step; false (and nothing done) when it changes nothing.
  bool commit(std::unique_ptr<StateChangeCommand> command);
  void applyChange(const StateChange& change, ChangeSide side) override;

  // The request every view updates on: drops the traced picture, then changed().
  void updateAllViews();
  // The picture draws what the keeper shows for the state.
  void refreshOverlay();

 signals:
  void changed();
  void titleChanged(const QString& title);
  // Quorlan > Calculate is about to store the wells in this order (entry k: the
  // index before of the well at k), just before its step changes the state.
  void wellsSorted(const std::vector<int32_t>& order);

 private:
  ProblemState& state_;
  AppServices& services_;
  PictureCache& picture_;
  CalculationRunner runner_;
  UndoHistory history_;
  int64_t changeCount_ = 0;
  ReportPresenter reports_;
  AnalysisKeeper analysis_;
  QWidget* dialogParent_ = nullptr;
  std::ostream* messageStream_ = nullptr;
  QString title_ = QString::fromLatin1(kUntitled);
  QString path_;
  CalculationRuns runs_{*this};
  DocumentFiles files_;
  ProblemCommands problemCommands_;
  AnalysisCommands analysisCommands_;
  UncertaintyCommands uncertaintyCommands_;
};

}  // namespace quorlan
