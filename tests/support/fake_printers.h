// Printers that print into PDF files in a folder, one file per printer name, and
// count the dialogs the program opens on them. No real printer is ever reached.
#pragma once

#include <QPageLayout>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

#include "app/app_seams.h"

namespace quorlan::testing {

class FakePrinters : public PrinterProvider {
 public:
  explicit FakePrinters(QString folder) : folder_(std::move(folder)) {}

  QStringList printerNames() override { return names; }
  QString defaultPrinterName() override { return defaultName; }

  bool selectPrinter(QPrinter& printer, const QString& name) override {
    if (!names.contains(name)) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(outputFor(name));
    printer.setPrinterName(QString());
    printer.setDocName(name);
    return true;
  }

  bool runPrintDialog(QPrinter& printer, QWidget*) override {
    ++printDialogs;
    orientationInDialog = printer.pageLayout().orientation();
    return answerDialog ? answerDialog() : confirmDialogs;
  }

  bool runPageSetupDialog(QPrinter& printer, QWidget*) override {
    ++pageSetupDialogs;
    orientationInDialog = printer.pageLayout().orientation();
    return answerDialog ? answerDialog() : confirmDialogs;
  }

  int runPreview(QPrinter& printer, QWidget*, int pagesSideBySide,
                 const std::function<void(QPrinter*)>& paint) override {
    previewPagesAsked = pagesSideBySide;
    paint(&printer);
    return answerPreview ? answerPreview(pagesSideBySide) : previewAnswer;
  }

  QString outputFor(const QString& name) const { return folder_ + '/' + name + ".pdf"; }

  QStringList names{"Office"};
  QString defaultName{"Office"};
  // The answer of the print and page set-up dialogs, and the pages side by side
  // when the preview closes. Where set, the two functions answer instead (the
  // command sequences answer at random).
  bool confirmDialogs = true;
  int previewAnswer = 1;
  std::function<bool()> answerDialog;
  std::function<int(int pagesSideBySide)> answerPreview;

  int printDialogs = 0;
  int pageSetupDialogs = 0;
  int previewPagesAsked = -1;
  QPageLayout::Orientation orientationInDialog = QPageLayout::Portrait;

 private:
  QString folder_;
};

}  // namespace quorlan::testing
