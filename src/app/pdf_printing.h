// Printing where the system has no printer: the page goes into a PDF file the
// user names instead, laid out by the same printer settings as paper would be.
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "forms_qt/dialog_provider.h"

class QPrinter;

namespace quorlan {

inline constexpr const char* kPdfFilter = "PDF Files (*.pdf)";

// The save dialog that stands in for the print dialog: "<base name>.pdf".
SaveFileRequest printToPdfRequest(const QString& documentName);

// Turns `printer` into a PDF printer, lets `print` print on it, and saves the
// result at `path` as every file the program writes is saved: whole or not at all,
// an existing file kept on failure. `print` returns false when it could not print.
// Returns nullopt, or a message naming the file and what went wrong. The printer
// keeps its page settings and is left writing to no file.
std::optional<QString> printToPdfFile(QPrinter& printer, const QString& path,
                                      const std::function<bool(QPrinter&)>& print);

}  // namespace quorlan
