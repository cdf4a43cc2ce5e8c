// The document: the handle through which the one problem state is named, saved
// and opened, and the owner of the commands of the "Quorlan" menu and of Scale,
// Display and Contours. It holds no problem data of its own. Every command that
// changes the state or what is drawn ends with changed(), on which every view
// repaints. Nothing ever marks the document as modified.
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <ostream>

#include "app/app_seams.h"
#include "app/calculation_runner.h"
#include "app/report_presenter.h"
#include "model/problem_state.h"

class QWidget;

namespace quorlan {

class PictureCache;

inline constexpr const char* kUntitled = "Untitled";
inline constexpr const char* kDocumentFilter = "Quorla Files (*.qlf)";
inline constexpr const char* kAllFilesFilter = "All Files (*.*)";

class CQuorlanDoc : public QObject {
  Q_OBJECT

 public:
  CQuorlanDoc(ProblemState& state, AppServices& services, PictureCache& picture, QObject* parent = nullptr);

  QString title() const { return title_; }
  QString path() const { return path_; }
  bool isModified() const { return false; }
  ProblemState& state() { return state_; }
  const ProblemState& state() const { return state_; }
  CalculationRunner& calculationRunner() { return runner_; }
  ReportPresenter& reports() { return reports_; }

  // The window dialogs and messages belong to.
  void setDialogParent(QWidget* parent) { dialogParent_ = parent; }
  // Where messages go instead of message boxes while no window is shown (printing
  // from the command line); nullptr for message boxes.
  void setMessageStream(std::ostream* stream) { messageStream_ = stream; }

  // New: the same state under the title "Untitled" and no path, with the
  // annotations of new documents from the settings file.
  void OnNewDocument();

  enum class OpenResult { opened, alreadyOpen, failed };
  // Opens `path` into the state; failures are shown and leave title, path and state
  // as they were.
  OpenResult openDocument(const QString& path);
  // Opens a worked example into the state as a document without a path, titled
  // `title`, so that Save asks where to keep it. Failures are shown and change nothing.
  bool openExample(const QString& path, const QString& title);
  // Writes the state to `path`; failures are shown and leave the old file intact.
  bool saveDocument(const QString& path);

  // The request every view updates on: drops the traced picture, then changed().
  void updateAllViews();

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

 signals:
  void changed();
  void titleChanged(const QString& title);
  // A document was opened from or saved to this full path.
  void pathUsed(const QString& path);

 private:
  void setPathName(const QString& path);
  void showMessage(const QString& text, QMessageBox::Icon icon = QMessageBox::Warning);
  void runForm(void (*form)(ProblemState&, DialogProvider&, QWidget*));

  ProblemState& state_;
  AppServices& services_;
  PictureCache& picture_;
  CalculationRunner runner_;
  ReportPresenter reports_;
  QWidget* dialogParent_ = nullptr;
  std::ostream* messageStream_ = nullptr;
  QString title_ = QString::fromLatin1(kUntitled);
  QString path_;
};

}  // namespace quorlan
