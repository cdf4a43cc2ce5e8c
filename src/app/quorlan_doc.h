// The document: the handle through which the one problem state is named, saved
// and opened, the owner of its undo history, and the owner of the commands of
// the "Quorlan" menu and of Scale, Display and Contours. It holds no problem data
// of its own.
//
// Every change of the problem goes through the history: a command works on a
// copy and pushes one step holding the state before and after it. The modified
// flag is the history's clean state. Every change, undo and redo ends with
// changed(), on which every view repaints.
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/analysis_keeper.h"
#include "app/app_seams.h"
#include "app/calculation_runner.h"
#include "app/report_presenter.h"
#include "app/state_commands.h"
#include "app/undo_history.h"
#include "forms/analysis_forms.h"
#include "model/problem_state.h"
#include "plot/recording_surface.h"

class QWidget;

namespace quorlan {

class PictureCache;

inline constexpr const char* kUntitled = "Untitled";
inline constexpr const char* kDocumentFilter = "Quorla Files (*.qlf)";
inline constexpr const char* kAllFilesFilter = "All Files (*.*)";

class CQuorlanDoc : public QObject, public StateTarget {
  Q_OBJECT

 public:
  CQuorlanDoc(ProblemState& state, AppServices& services, PictureCache& picture, QObject* parent = nullptr);

  QString title() const { return title_; }
  QString path() const { return path_; }
  bool isModified() const { return !history_.isClean(); }
  ProblemState& state() { return state_; }
  const ProblemState& state() const { return state_; }
  CalculationRunner& calculationRunner() { return runner_; }
  UndoHistory& history() { return history_; }
  QUndoStack& undoStack() { return history_.stack(); }
  PictureCache& pictureCache() { return picture_; }
  // Counts every change of the state, so a copy knows whether it is still current.
  int64_t changeCount() const { return changeCount_; }
  ReportPresenter& reports() { return reports_; }
  // The analysis traced for the problem, and what of it the picture shows.
  AnalysisKeeper& analysis() { return analysis_; }
  const AnalysisKeeper& analysis() const { return analysis_; }
  // View > Show analysis: the drawn pathlines, zones and stagnation points on or
  // off; view state, never a change of the document.
  void setShowingAnalysis(bool on);

  // The window dialogs and messages belong to.
  void setDialogParent(QWidget* parent) { dialogParent_ = parent; }
  QWidget* dialogParent() const { return dialogParent_; }
  // Where messages go instead of message boxes while no window is shown (printing
  // from the command line); nullptr for message boxes.
  void setMessageStream(std::ostream* stream) { messageStream_ = stream; }

  // New: the same state under the title "Untitled" and no path, with no history
  // and the annotations of new documents from the settings file.
  void OnNewDocument();

  // Whether `path` names the document that is open.
  bool isOpenDocument(const QString& path) const;
  enum class OpenResult { opened, alreadyOpen, failed };
  // Opens `path` into the state; failures are shown and leave title, path, state
  // and history as they were.
  OpenResult openDocument(const QString& path);
  // Opens a worked example into the state as a document without a path, titled
  // `title`, so that Save asks where to keep it. Failures are shown and change nothing.
  bool openExample(const QString& path, const QString& title);
  // Writes the state to `path`; failures are shown and leave the old file intact.
  bool saveDocument(const QString& path);
  // Save, or Save As for an untitled document; false when it failed or was cancelled.
  bool save();
  // The work of a program that ended without saving, read from `file`: it takes
  // the original path and title and shows as modified. Failures are shown.
  bool restoreDocument(const QString& file, const QString& originalPath, const QString& originalTitle);

  // Before the work is left (New, Open, Exit, ...): "Save changes to <title>?" with
  // Save, Discard and Cancel when it is modified. true when the action may go on.
  bool SaveModified();

  // Calculates `working` (a copy of the state) for a command, analyses it when its
  // settings ask for that and traces it for the window, behind one progress dialog
  // when it is long. The analysis is kept (analysis()) before the step is made.
  // Refusals are not shown.
  struct Recalculation {
    bool calculated = false;
    bool cancelled = false;
    std::optional<std::string> refusal;
    std::shared_ptr<const RecordedPicture> picture;
    AnalysisPointer analysis;
    std::vector<int32_t> wellOrder;  // the calculation's (calculate())
  };
  Recalculation recalculate(ProblemState& working);

  // A Ctrl+click's pathline from `start`: one step, traced first while results are
  // drawn. What the status bar says about it (or that it was cancelled).
  QString addPathline(const PathlineStartPoint& start);

  // Makes `command` the newest step; false (and nothing done) when it changes nothing.
  bool commit(std::unique_ptr<StateChangeCommand> command);
  void applyChange(const StateChange& change, ChangeSide side) override;

  // The request every view updates on: drops the traced picture, then changed().
  void updateAllViews();
  void showMessage(const QString& text, QMessageBox::Icon icon = QMessageBox::Warning);

 public slots:
  void OnFileSave();
  void OnFileSaveAs();
  void OnOptions();
  void OnInput();
  void OnCalculate();
  void OnReport();
  void OnScale();
  void OnDisplay();
  void OnContours();
  // View > Annotations: OK keeps the choices for this document and, in the
  // settings file, for new ones.
  void OnAnnotations();
  // View > Fill the frame: the display scale at which the picture's frame fills
  // the plot area, stored as Scale would store it.
  void OnFillFrame();
  // Quorlan > Pathlines..., Capture zones... (plan) and Flow budget (sections).
  void OnPathlines();
  void OnCaptureZones();
  void OnFlowBudget();

 signals:
  void changed();
  // Quorlan > Calculate is about to store the wells in this order (entry k: the
  // index before of the well at k), just before its step changes the state.
  void wellsSorted(const std::vector<int32_t>& order);
  void titleChanged(const QString& title);
  // A document was opened from or saved to this full path.
  void pathUsed(const QString& path);
  // The user chose to discard the unsaved work.
  void workDiscarded();

 private:
  void setPathName(const QString& path);
  bool saveAs();
  using FormCommand = void (*)(ProblemState&, DialogProvider&, QWidget*);
  template <typename Command>
  void runForm(FormCommand form, const char* text);
  // Traces the analysis `draft` wants when none is kept for it, behind the progress
  // dialog when long; false when cancelled.
  bool analyseBeforeChange(const ProblemState& draft);
  // `draft` (the state with other analysis settings) as one step; nothing when
  // its analysis was cancelled or nothing changed.
  template <typename Command>
  bool commitAnalysisSettings(const ProblemState& draft, const QString& text);
  // After an open: the stored results' analysis, when they belong to the parameters.
  void analyseOpened();
  // The picture draws what the keeper shows for the state.
  void refreshOverlay();

  ProblemState& state_;
  AppServices& services_;
  PictureCache& picture_;
  CalculationRunner runner_;
  UndoHistory history_;
  int64_t changeCount_ = 0;
  ReportPresenter reports_;
  AnalysisKeeper analysis_;
  struct KeptBudget {
    ProblemDefinition problem;
    float timeLimit = 0.0f;
    analysis::SectionBudget budget;
  };
  std::optional<KeptBudget> budget_;         // the last one shown
  TimeUnit isochroneUnit_ = TimeUnit::days;  // as the Capture zones dialog was left
  QWidget* dialogParent_ = nullptr;
  std::ostream* messageStream_ = nullptr;
  QString title_ = QString::fromLatin1(kUntitled);
  QString path_;
};

}  // namespace quorlan
