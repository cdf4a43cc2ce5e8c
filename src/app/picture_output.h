// The picture leaving the view: File > Print, Print Preview and Print Setup
// (a landscape page; a PDF file where the system has no printer), printing from
// the command line, File > "Export graphic" and Edit > "Copy As". Each shows
// what the view shows, zoomed or not, at the view's size, and waits first for a
// large picture the view is still tracing (Cancel there ends the command).
#pragma once

#include <QObject>
#include <QPrinter>
#include <QString>
#include <functional>
#include <memory>

#include "app/app_seams.h"

namespace quorlan {

class CQuorlanDoc;
class CQuorlanView;
class DialogProvider;
class PictureCache;
class RecordedPicture;
struct ProblemState;

class PictureOutput : public QObject {
  Q_OBJECT

 public:
  PictureOutput(CQuorlanView& view, CQuorlanDoc& doc, PictureCache& picture, AppServices& services);
  ~PictureOutput() override;

  // Before a page: landscape, every other choice of the printer kept.
  void OnPrepareDC(QPrinter& printer);
  // The printer of the print jobs, on the default printer until the user picks
  // another; kept between jobs and shared with Print Setup.
  QPrinter& printerSettings();
  // Points the printer at the default one (or the first) unless the user chose one.
  // false when the system has no printer at all.
  bool ensurePrinter();
  // Prints one landscape page; false when the page cannot be started.
  bool printPage(QPrinter& printer);

  enum class DirectPrint { printed, noDefaultPrinter, printerNotFound, failed };
  // Prints without a dialog on `printerName`, or on the default printer when empty.
  DirectPrint printWithoutDialog(const QString& printerName);

  int previewPages() const { return previewPages_; }
  void setPreviewPages(int pages) { previewPages_ = pages; }

 public slots:
  void OnFilePrint();
  void OnFilePrintPreview();
  void OnFilePrintSetup();
  void OnFileExportBmp();
  void OnFileExportMetafile();
  void OnFileExportSvg();
  void OnFileExportPdf();
  void OnFileExportPng();
  void OnEditCopyBmp();
  void OnEditCopyMetafile();

 signals:
  void previewPagesChanged(int pages);

 private:
  // Print without a printer: asks for a PDF file and prints the page into it.
  void printToPdf();
  using StateCommand = std::function<void(const ProblemState&, QWidget*, DialogProvider&)>;
  using PictureCommand = std::function<void(const RecordedPicture&, QWidget*, DialogProvider&)>;
  // Runs an export or copy on the window's traced picture, waiting for a large
  // one behind the progress dialog first; Cancel there ends the command.
  void picture(const StateCommand& fromState, const PictureCommand& fromPicture);
  void picture(void (*fromState)(const ProblemState&, QWidget*, DialogProvider&),
               void (*fromPicture)(const RecordedPicture&, QWidget*, DialogProvider&)) {
    picture(StateCommand(fromState), PictureCommand(fromPicture));
  }

  CQuorlanView& view_;
  CQuorlanDoc& doc_;
  PictureCache& picture_;
  AppServices& services_;
  std::unique_ptr<QPrinter> printer_;
  bool printerChosen_ = false;
  int previewPages_ = 0;
};

}  // namespace quorlan
