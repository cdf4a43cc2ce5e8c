// The commands that change the problem or its display through a form, and the
// two that work on its results: Quorlan > Options, Input, Calculate and Report;
// View > Scale, Display, Contours, Annotations and Fill the frame. A form works on
// a copy of the state, and what it leaves is one step of the history, named
// after the command.
#pragma once

#include <QObject>

namespace quorlan {

class CQuorlanDoc;
class DialogProvider;
class ReportPresenter;
struct ProblemState;

class ProblemCommands : public QObject {
  Q_OBJECT

 public:
  ProblemCommands(CQuorlanDoc& doc, DialogProvider& dialogs, ReportPresenter& reports);

 public slots:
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

 private:
  using FormCommand = void (*)(ProblemState&, DialogProvider&, QWidget*);
  template <typename Command>
  void runForm(FormCommand form, const char* text);

  CQuorlanDoc& doc_;
  DialogProvider& dialogs_;
  ReportPresenter& reports_;
};

}  // namespace quorlan
