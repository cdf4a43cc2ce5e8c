/*
 * Shows a report file as plain text in a modeless dialog, and saves or prints it from there.
 * showReport loads the text and records the path, which the two commands use later. Saving reopens
 * the file and copies all its bytes, while printing takes what the text widget holds, so the two
 * differ for a report cut to the display limit. The printer object is made on first use and kept
 * for later prints.
 */
#include "app/report_window.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/equal_advance_font.h"
#include "app/pdf_printing.h"
#include "app/quorlan_doc.h"
#include "forms_qt/command_guard.h"
#include "forms_qt/dialog_help.h"
#include "forms_qt/dialog_provider.h"
#include "model/safe_save.h"

namespace quorlan {

namespace {

QString quoted(const QString& path) {
  return QStringLiteral("\"%1\"").arg(path);
}

// Copies the file at `from` to `to` in pieces, so a report of any size is saved
// without being held in memory.
bool copyInto(QFile& from, std::ostream& to) {
  // Pieces are 65,536 bytes. A negative count is a read error and zero is the end of the file; a
  // failed read or write returns false, so a partial copy is not taken for a complete one.
  char buffer[1 << 16];
  for (;;) {
    const qint64 got = from.read(buffer, sizeof buffer);
    if (got < 0) return false;
    if (got == 0) return static_cast<bool>(to);
    to.write(buffer, got);
    if (!to) return false;
  }
}

}  // namespace

ReportWindow::ReportWindow(AppServices& services, QWidget* parent)
    : QDialog(parent), services_(services), note_(new QLabel(this)), text_(new QPlainTextEdit(this)) {
  setObjectName(QStringLiteral("ReportWindow"));
  setModal(false);
  note_->setObjectName(QStringLiteral("note"));
  note_->setWordWrap(true);
  note_->hide();
  text_->setObjectName(QStringLiteral("report"));
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setFont(equalAdvanceFont());
  text_->setWhatsThis(
      QStringLiteral("The report: the parameters, then the head and the stream function at "
                     "every grid node (x, y or z in m)."));

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* saveAs = buttons->addButton(QStringLiteral("Save &As..."), QDialogButtonBox::ActionRole);
  saveAs->setObjectName(QStringLiteral("saveAs"));
  QPushButton* print = buttons->addButton(QStringLiteral("&Print..."), QDialogButtonBox::ActionRole);
  print->setObjectName(QStringLiteral("print"));
  QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
  close->setObjectName(QStringLiteral("close"));
  // Push buttons in a QDialog are auto-default, so Enter could otherwise press one of them while
  // the user is reading.
  for (QPushButton* button : {saveAs, print, close}) button->setAutoDefault(false);
  connect(saveAs, &QPushButton::clicked, this, &ReportWindow::OnFileSaveAs);
  connect(print, &QPushButton::clicked, this, &ReportWindow::OnFilePrint);
  // The standard Close button has the reject role, so its click arrives as rejected.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(note_);
  layout->addWidget(text_);
  layout->addWidget(buttons);
  resize(760, 600);
  explainDialog(*this, QStringLiteral("report"));
}

// Defined here because the header only forward-declares QPrinter, and the unique_ptr needs the
// complete type to delete it.
ReportWindow::~ReportWindow() = default;

void ReportWindow::message(const QString& text) {
  services_.dialogs.message(this, QMessageBox::Warning, text);
}

// The members and widgets change only after the file has opened, so a failure leaves the previous
// report, its title and its path in place.
bool ReportWindow::showReport(const QString& path, const QString& note) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    message(QStringLiteral("Could not read the report %1: %2.").arg(quoted(path), file.errorString()));
    return false;
  }
  const qint64 size = file.size();
  QByteArray bytes = file.read(kShownBytes);
  QString shownNote = note;
  if (size > bytes.size()) {
    // Cut at a line end, and say so: Save As still copies the whole report.
    const qsizetype lastLine = bytes.lastIndexOf('\n');
    // A text without a line end keeps every byte read. For a 40 MB report, 16 MB are read and the
    // cut usually leaves slightly less; the whole-number division then gives 15 MB in the note.
    if (lastLine >= 0) bytes.truncate(lastLine + 1);
    if (!shownNote.isEmpty()) shownNote += QLatin1Char(' ');
    shownNote += QStringLiteral(
                     "The report has %1 MB; only its first %2 MB are shown and printed. "
                     "Save As copies the whole report.")
                     .arg(size / (1024 * 1024))
                     .arg(bytes.size() / (1024 * 1024));
  }
  // Made absolute so that a later Save As finds the same file even if the working folder has
  // changed.
  path_ = QFileInfo(path).absoluteFilePath();
  setWindowTitle(path_);
  text_->setPlainText(QString::fromLocal8Bit(bytes));
  note_->setText(shownNote);
  note_->setVisible(!shownNote.isEmpty());
  // The window may already be open behind others, so showing it is not enough; it is also raised
  // and activated.
  show();
  raise();
  activateWindow();
  return true;
}

void ReportWindow::OnFileSaveAs() {
  guardCommand(services_.dialogs, this, [this] {
    SaveFileRequest request;
    request.caption = QStringLiteral("Save Report As");
    request.proposedName = path_;
    request.filters = {QStringLiteral("Report Files (*.rep)"), QString::fromLatin1(kAllFilesFilter)};
    request.defaultSuffix = QStringLiteral("rep");
    request.confirmOverwrite = true;
    const QString target = services_.dialogs.getSaveFileName(this, request);
    if (target.isEmpty()) return;
    // The source is opened before the save begins, so an unreadable report ends the command
    // without the target being touched.
    QFile report(path_);
    if (!report.open(QIODevice::ReadOnly)) {
      message(QStringLiteral("Could not read the report %1: %2.").arg(quoted(path_), report.errorString()));
      return;
    }
    const auto problem = saveFileAtomically(target.toStdString(),
                                            [&report](std::ostream& out) { return copyInto(report, out); });
    if (problem) message(QString::fromStdString(*problem));
  });
}

QPrinter& ReportWindow::printer() {
  // Created on demand and reused, so choices made in the print dialog carry over to the next
  // print.
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

void ReportWindow::OnFilePrint() {
  guardCommand(services_.dialogs, this, [this] {
    QPrinter& target = printer();
    // Shared by the printer and PDF paths. The print call returns nothing, so success is read from
    // the printer's state afterwards.
    auto printText = [this](QPrinter& on) {
      text_->print(&on);
      return on.printerState() != QPrinter::Error;
    };
    // Runs on each print until a printer has been selected, so one that is added later is found.
    // After that it is skipped, which keeps the user's choice from being reset to the default.
    if (!printerChosen_) {
      QString name = services_.printers.defaultPrinterName();
      const QStringList names = services_.printers.printerNames();
      // Without a system default, the first listed printer is the starting choice.
      if (name.isEmpty() && !names.isEmpty()) name = names.constFirst();
      printerChosen_ = !name.isEmpty() && services_.printers.selectPrinter(target, name);
    }
    if (!printerChosen_) {
      // No printer: the report goes into a PDF file.
      const QString path = services_.dialogs.getSaveFileName(this, printToPdfRequest(path_));
      if (path.isEmpty()) return;
      // printerChosen_ stays false here, so the next print looks for a printer again before
      // falling back to PDF.
      if (const auto problem = printToPdfFile(target, path, printText)) message(*problem);
      return;
    }
    if (!services_.printers.runPrintDialog(target, this)) return;
    if (!printText(target))
      message(QStringLiteral("The report could not be printed on %1.").arg(target.printerName()));
  });
}

}  // namespace quorlan
