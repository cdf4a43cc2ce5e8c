/*
 * Prints a page into a PDF file in stages: the printer writes into a temporary folder, the result
 * is read into memory, and those bytes are saved under the user's name. printToPdfRequest only
 * fills in the save dialog; the path chosen there goes to printToPdfFile.
 */
#include "app/pdf_printing.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>

#include "app/quorlan_doc.h"
#include "model/safe_save.h"

namespace quorlan {

SaveFileRequest printToPdfRequest(const QString& documentName) {
  SaveFileRequest request;
  request.caption = QStringLiteral("Print to PDF File");
  // Only the last suffix is replaced: site.v2.dat proposes site.v2.pdf.
  request.proposedName = QFileInfo(documentName).completeBaseName() + QStringLiteral(".pdf");
  request.filters = {QString::fromLatin1(kPdfFilter), QString::fromLatin1(kAllFilesFilter)};
  request.defaultSuffix = QStringLiteral("pdf");
  request.confirmOverwrite = true;
  return request;
}

std::optional<QString> printToPdfFile(QPrinter& printer, const QString& path,
                                      const std::function<bool(QPrinter&)>& print) {
  const QString quoted = QStringLiteral("\"%1\"").arg(path);
  // The printer writes its file itself; it goes to a scratch folder first and is
  // saved from there, so a failure never leaves half a file under the user's name.
  QTemporaryDir scratch;
  if (!scratch.isValid())
    return QStringLiteral("Could not print to %1: %2.").arg(quoted, scratch.errorString());
  const QString page = scratch.filePath(QStringLiteral("page.pdf"));
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(page);
  const bool printed = print(printer);
  // Cleared before any return below: the scratch folder is deleted when the function ends, and no
  // later job may write to that path.
  printer.setOutputFileName(QString());
  QFile pdf(page);
  // A true result from print is not enough: a missing or empty file also counts as a failure.
  if (!printed || !pdf.open(QIODevice::ReadOnly) || pdf.size() == 0)
    return QStringLiteral("Could not print to %1.").arg(quoted);
  const QByteArray bytes = pdf.readAll();
  const auto problem = saveFileAtomically(path.toStdString(), [&bytes](std::ostream& out) {
    out.write(bytes.constData(), bytes.size());
    return static_cast<bool>(out);
  });
  if (problem) return QString::fromStdString(*problem);
  return std::nullopt;
}

}  // namespace quorlan
