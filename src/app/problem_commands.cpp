/*
 * Runs the menu commands that edit the problem or report on it, each of them inside guardCommand()
 * with the document's dialog parent. The editing commands copy the document's state, let a form,
 * fillFrame() or a calculation work on the copy, and pass the difference between the two to
 * commit(). An early return therefore leaves the document's state as it was, and a copy that ends
 * up equal to it makes no step. OnReport() makes no copy; it writes the current state to a file
 * and shows that file.
 */
#include "app/problem_commands.h"

#include <QDir>

#include "app/app_settings.h"
#include "app/picture_cache.h"
#include "app/calculation_runs.h"
#include "app/quorlan_doc.h"
#include "app/report_presenter.h"
#include "forms_qt/command_guard.h"
#include "forms_qt/form_commands.h"
#include "output/report.h"
#include "model/same_bits.h"
#include "plot/frame_filling.h"

namespace quorlan {

ProblemCommands::ProblemCommands(CQuorlanDoc& doc, DialogProvider& dialogs, ReportPresenter& reports)
    : doc_(doc), dialogs_(dialogs), reports_(reports) {}

// Command selects the class of the step, and text, read as Latin-1, becomes its name. The form's
// outcome is not asked for: a draft left unchanged gives an empty change, which commit() turns
// down, so no step appears.
template <typename Command>
void ProblemCommands::runForm(FormCommand form, const char* text) {
  guardCommand(dialogs_, doc_.dialogParent(), [&] {
    // The form and its tables work on a copy; what they leave is one step.
    ProblemState draft = doc_.state();
    form(draft, dialogs_, doc_.dialogParent());
    doc_.commit(
        std::make_unique<Command>(doc_, StateChange::between(doc_.state(), draft), QString::fromLatin1(text)));
  });
}

void ProblemCommands::OnOptions() {
  runForm<ParameterFormCommand>(&quorlan::OnOptions, "Options");
}
void ProblemCommands::OnInput() {
  runForm<ParameterFormCommand>(&quorlan::OnInput, "Input");
}
void ProblemCommands::OnScale() {
  runForm<DisplaySettingsCommand>(&quorlan::OnScale, "Scale");
}
// Cannot use runForm(), which commits straight after the form: here a changed analysis part needs
// a trace between the two.
void ProblemCommands::OnDisplay() {
  guardCommand(dialogs_, doc_.dialogParent(), [&] {
    ProblemState draft = doc_.state();
    quorlan::OnDisplay(draft, dialogs_, doc_.dialogParent());
    // New age contours are traced before the step, as the analysis commands' are;
    // cancelled, nothing changes.
    if (!sameBits(draft.analysis, doc_.state().analysis) && !doc_.runs().analyseBeforeChange(draft)) return;
    doc_.commit(std::make_unique<DisplaySettingsCommand>(doc_, StateChange::between(doc_.state(), draft),
                                                         QStringLiteral("Display")));
  });
}
void ProblemCommands::OnContours() {
  runForm<DisplaySettingsCommand>(&quorlan::OnContours, "Contours");
}

void ProblemCommands::OnAnnotations() {
  guardCommand(dialogs_, doc_.dialogParent(), [this] {
    // The dialog works on a copy; what it leaves is one step.
    ProblemState draft = doc_.state();
    const std::optional<AnnotationSettings> chosen = quorlan::OnAnnotations(draft, dialogs_, doc_.dialogParent());
    if (!chosen) return;
    // Stored before the commit and outside the StateChange, so the defaults are written even when
    // the document already has these settings and no step results.
    AppSettings::setAnnotationDefaults(*chosen);
    doc_.commit(std::make_unique<DisplaySettingsCommand>(doc_, StateChange::between(doc_.state(), draft),
                                                         QStringLiteral("Annotations")));
  });
}

void ProblemCommands::OnFillFrame() {
  guardCommand(dialogs_, doc_.dialogParent(), [this] {
    ProblemState filled = doc_.state();
    if (!fillFrame(filled)) {
      doc_.showMessage(QStringLiteral("The picture has no frame to fill: the domain has no width or height."));
      return;
    }
    doc_.commit(std::make_unique<FillFrameCommand>(doc_, StateChange::between(doc_.state(), filled)));
  });
}

void ProblemCommands::OnCalculate() {
  guardCommand(dialogs_, doc_.dialogParent(), [this] {
    ProblemState calculated = doc_.state();
    CalculationRuns::Recalculation run = doc_.runs().recalculate(calculated);
    // Both exits come before the commit, so a cancelled or refused run discards only the copy.
    if (run.cancelled) return;
    if (run.refusal) {
      doc_.showMessage(QString::fromStdString(*run.refusal));
      return;
    }
    // Sent while the document still holds the wells in their old order, so that a receiver can
    // translate its indices. An order of {2, 0, 1} says that the well now first was the third
    // before.
    if (!run.wellOrder.empty()) emit doc_.wellsSorted(run.wellOrder);
    // The step repaints the views; the picture traced with it is shown there.
    const bool changedState =
        doc_.commit(std::make_unique<CalculateCommand>(doc_, StateChange::between(doc_.state(), calculated)));
    if (!changedState) doc_.refreshOverlay();  // the same state may have gained its analysis
    // Has to follow the commit: applying a step invalidates the cached picture, so one installed
    // earlier would be lost.
    doc_.pictureCache().install(std::move(run.picture));
    // Without a step nothing else announces the result; it comes last so that the views repaint
    // with the installed picture.
    if (!changedState) emit doc_.changed();
  });
}

void ProblemCommands::OnReport() {
  guardCommand(dialogs_, doc_.dialogParent(), [this] {
    const QString reportPath = QDir::current().absoluteFilePath(QString::fromLatin1(kReportFileName));
    const AnalysisPointer shown = doc_.analysis().shown(doc_.state());
    // A returned value is the text of a failure; the report is shown only when there is none.
    if (const auto problem = writeReportFile(doc_.state(), reportPath.toStdString(), shown.get())) {
      doc_.showMessage(QString::fromStdString(*problem));
      return;
    }
    reports_.show(reportPath, doc_.dialogParent());
  });
}

}  // namespace quorlan
