/*
 * Sends the view's picture to a printer, an export or a copy command. Print jobs share one
 * printer: ensurePrinter points it at a device, OnPrepareDC sets up the page, and printPage draws
 * the document's picture from the cache. Exports and copies go through picture(), which chooses
 * between the zoomed window, a fresh trace in the palette's colours and the cached picture, and
 * hands the result to a free function.
 */
#include "app/picture_output.h"

#include "app/pdf_printing.h"
#include "app/picture_cache.h"
#include "app/quorlan_doc.h"
#include "app/quorlan_view.h"
#include "app/zoom_controller.h"
#include "forms_qt/command_guard.h"
#include "forms_qt/dialog_provider.h"
#include "output_qt/picture_commands.h"
#include "output_qt/view_picture.h"
#include "plot_qt/printed_page.h"

namespace quorlan {

PictureOutput::PictureOutput(CQuorlanView& view, CQuorlanDoc& doc, PictureCache& picture, AppServices& services)
    : view_(view), doc_(doc), picture_(picture), services_(services) {}

PictureOutput::~PictureOutput() = default;

QPrinter& PictureOutput::printerSettings() {
  // Made on first use and never replaced, so the reference stays valid as long as this object.
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

// The default printer is preferred, then the first one listed: with no default and the list A, B
// it selects A. printerChosen_ is set only on success, so a failed attempt is repeated at the next
// call, while after a success a printer picked in a dialog is not overwritten.
bool PictureOutput::ensurePrinter() {
  QPrinter& printer = printerSettings();
  if (printerChosen_) return true;
  QString name = services_.printers.defaultPrinterName();
  const QStringList names = services_.printers.printerNames();
  if (name.isEmpty() && !names.isEmpty()) name = names.constFirst();
  if (name.isEmpty() || !services_.printers.selectPrinter(printer, name)) return false;
  printerChosen_ = true;
  return true;
}

void PictureOutput::OnPrepareDC(QPrinter& printer) {
  preparePrintedPage(printer);
}

bool PictureOutput::printPage(QPrinter& printer) {
  // Traces on the spot when the cache holds no picture, which can take long for a large problem.
  return printPicturePage(printer, picture_.picture(doc_.state()), picture_.colors());
}

// Unlike ensurePrinter, this does not fall back to the first printer listed. A default printer
// that cannot be selected is reported as noDefaultPrinter; only a name given by the caller yields
// printerNotFound.
PictureOutput::DirectPrint PictureOutput::printWithoutDialog(const QString& printerName) {
  QPrinter& printer = printerSettings();
  const QString name = printerName.isEmpty() ? services_.printers.defaultPrinterName() : printerName;
  if (name.isEmpty()) return DirectPrint::noDefaultPrinter;
  if (!services_.printers.selectPrinter(printer, name)) {
    return printerName.isEmpty() ? DirectPrint::noDefaultPrinter : DirectPrint::printerNotFound;
  }
  printerChosen_ = true;
  return printPage(printer) ? DirectPrint::printed : DirectPrint::failed;
}

void PictureOutput::printToPdf() {
  const QString path = services_.dialogs.getSaveFileName(view_.window(), printToPdfRequest(doc_.title()));
  if (path.isEmpty()) return;
  if (!view_.pictureReadyForOutput()) return;
  const auto problem =
      printToPdfFile(printerSettings(), path, [this](QPrinter& printer) { return printPage(printer); });
  if (problem) services_.dialogs.message(view_.window(), QMessageBox::Warning, *problem);
}

void PictureOutput::OnFilePrint() {
  guardCommand(services_.dialogs, view_.window(), [this] {
    if (!ensurePrinter()) {
      printToPdf();  // no printer: the page goes into a PDF file
      return;
    }
    QPrinter& printer = printerSettings();
    OnPrepareDC(printer);
    if (!services_.printers.runPrintDialog(printer, view_.window())) return;
    // Asked after the dialog, so that a cancelled dialog does not wait for the picture.
    if (!view_.pictureReadyForOutput()) return;
    if (!printPage(printer)) {
      services_.dialogs.message(
          view_.window(), QMessageBox::Warning,
          QStringLiteral("The picture could not be printed on %1.").arg(printer.printerName()));
    }
  });
}

void PictureOutput::OnFilePrintPreview() {
  guardCommand(services_.dialogs, view_.window(), [this] {
    if (!view_.pictureReadyForOutput()) return;
    // The result is ignored: the preview is run without a printer too.
    ensurePrinter();
    QPrinter& printer = printerSettings();
    OnPrepareDC(printer);
    const int shown = services_.printers.runPreview(printer, view_.window(), previewPages_,
                                                    [this](QPrinter* target) { printPage(*target); });
    // previewPages_ starts at 0, and a result of 1 is then neither stored nor announced. From 0 a
    // result of 2 is stored and emitted, and so is a later return from 2 to 1.
    if (shown != previewPages_ && !(previewPages_ == 0 && shown == 1)) {
      previewPages_ = shown;
      emit previewPagesChanged(shown);
    }
  });
}

void PictureOutput::OnFilePrintSetup() {
  guardCommand(services_.dialogs, view_.window(), [this] {
    QPrinter& printer = printerSettings();
    // Without a printer, the page to set up is that of the PDF file Print writes.
    if (!ensurePrinter()) printer.setOutputFormat(QPrinter::PdfFormat);
    OnPrepareDC(printer);
    services_.printers.runPageSetupDialog(printer, view_.window());
  });
}

void PictureOutput::picture(const StateCommand& fromState, const PictureCommand& fromPicture) {
  guardCommand(services_.dialogs, view_.window(), [&] {
    if (!view_.pictureReadyForOutput()) return;  // cancelled: nothing is written or copied
    QWidget* view = &view_;
    const ProblemState& state = doc_.state();
    const PictureColors exportColors = pictureColors(view);
    // A zoomed view never reaches the cached picture below, which holds the whole flow net.
    if (view_.zoom().window()) {  // what is shown: the zoomed window
      if (const auto zoomed = view_.zoomedPicture(exportColors)) fromPicture(*zoomed, view, services_.dialogs);
      return;
    }
    if (!(exportColors.text == picture_.colors().text &&
          exportColors.background == picture_.colors().background)) {
      // The palette's current colours are not those the window's picture was
      // traced in: trace the export in its own, with the analysis shown.
      if (const std::shared_ptr<const FlowNetOverlay>& overlay = picture_.overlay()) {
        // The temporary pointer lives until fromPicture returns, so the picture outlasts any
        // dialog opened there.
        fromPicture(*PictureCache::trace(state, exportColors, overlay.get()), view, services_.dialogs);
        return;
      }
      // With no overlay to add, the command gets the state itself instead of a picture; this is
      // the only use of fromState.
      fromState(state, view, services_.dialogs);
      return;
    }
    picture_.picture(state);  // traced in place when small or when the worker failed
    // Held here, so that a change while a dialog is open cannot take it away.
    const std::shared_ptr<const RecordedPicture> traced = picture_.heldPicture();
    fromPicture(*traced, view, services_.dialogs);
  });
}

void PictureOutput::OnFileExportBmp() {
  // The quorlan:: prefix is needed because the bare name would find this slot. The name stands for
  // two overloads, and the function-pointer version of picture() lets the compiler pick the right
  // one for each argument, which std::function alone could not.
  picture(&quorlan::OnFileExportBmp, &quorlan::OnFileExportBmp);
}
void PictureOutput::OnFileExportMetafile() {
  picture(&quorlan::OnFileExportMetafile, &quorlan::OnFileExportMetafile);
}
void PictureOutput::OnFileExportSvg() {
  const QString title = doc_.title();
  // The lambdas add the title, for which the command signatures have no room. Having captures,
  // they cannot turn into function pointers and so go to the std::function version of picture().
  picture([title](const ProblemState& state, QWidget* view,
                  DialogProvider& dialogs) { quorlan::OnFileExportSvg(state, view, dialogs, title); },
          [title](const RecordedPicture& traced, QWidget* view, DialogProvider& dialogs) {
            quorlan::OnFileExportSvg(traced, view, dialogs, title);
          });
}
void PictureOutput::OnFileExportPdf() {
  const QString title = doc_.title();
  picture([title](const ProblemState& state, QWidget* view,
                  DialogProvider& dialogs) { quorlan::OnFileExportPdf(state, view, dialogs, title); },
          [title](const RecordedPicture& traced, QWidget* view, DialogProvider& dialogs) {
            quorlan::OnFileExportPdf(traced, view, dialogs, title);
          });
}
void PictureOutput::OnFileExportPng() {
  // A smooth window exports a smooth PNG.
  if (doc_.state().display.annotations.smoothRendering) {
    picture(&quorlan::OnFileExportSmoothPng, &quorlan::OnFileExportSmoothPng);
    return;
  }
  picture(&quorlan::OnFileExportPng, &quorlan::OnFileExportPng);
}
// Copies follow the same route as exports, so a zoomed view copies its zoomed window.
void PictureOutput::OnEditCopyBmp() {
  picture(&quorlan::OnEditCopyBmp, &quorlan::OnEditCopyBmp);
}
void PictureOutput::OnEditCopyMetafile() {
  picture(&quorlan::OnEditCopyMetafile, &quorlan::OnEditCopyMetafile);
}

}  // namespace quorlan
