// The view's picture commands: File > "Export graphic" and Edit > "Copy As".
//
// Each draws the flow net of the state the way the view shows it, at the view's
// client size in device pixels, onto an off-screen target. Every save dialog and
// message opens through the DialogProvider; Cancel writes nothing and shows nothing;
// a failure is shown in a message naming the file. Nothing escapes these functions
// and the state is never changed.
//
// Each command comes twice: on the state, tracing the picture as it draws, and on
// a picture traced before (the window's), replaying it in the same steps of the
// command, so a large flow net is not traced again. Both give the same output
// when the picture was traced from the state in the view's colours.
#pragma once

class QString;
class QWidget;

namespace quorlan {

struct ProblemState;
class DialogProvider;
class RecordedPicture;

// "BMP file": the exact 8-bit device-independent bitmap, drawn before the dialog.
void OnFileExportBmp(const ProblemState& state, QWidget* view, DialogProvider& dialogs);
void OnFileExportBmp(const RecordedPicture& picture, QWidget* view, DialogProvider& dialogs);
// "Metafile file": an enhanced metafile with the screen's physical size in its frame.
void OnFileExportMetafile(const ProblemState& state, QWidget* view, DialogProvider& dialogs);
void OnFileExportMetafile(const RecordedPicture& picture, QWidget* view, DialogProvider& dialogs);
// "SVG file", "PDF file", "PNG file": the same picture in these formats. The SVG
// and PDF files are titled with the document's title ("Untitled" when it is
// empty or not given) and described "QUORLAN flow net".
void OnFileExportSvg(const ProblemState& state, QWidget* view, DialogProvider& dialogs);
void OnFileExportSvg(const RecordedPicture& picture, QWidget* view, DialogProvider& dialogs);
void OnFileExportSvg(const ProblemState& state, QWidget* view, DialogProvider& dialogs,
                     const QString& documentTitle);
void OnFileExportSvg(const RecordedPicture& picture, QWidget* view, DialogProvider& dialogs,
                     const QString& documentTitle);
void OnFileExportPdf(const ProblemState& state, QWidget* view, DialogProvider& dialogs);
void OnFileExportPdf(const RecordedPicture& picture, QWidget* view, DialogProvider& dialogs);
void OnFileExportPdf(const ProblemState& state, QWidget* view, DialogProvider& dialogs,
                     const QString& documentTitle);
void OnFileExportPdf(const RecordedPicture& picture, QWidget* view, DialogProvider& dialogs,
                     const QString& documentTitle);
void OnFileExportPng(const ProblemState& state, QWidget* view, DialogProvider& dialogs);
void OnFileExportPng(const RecordedPicture& picture, QWidget* view, DialogProvider& dialogs);
// The same PNG with antialiased lines and text, as a smooth window shows it.
void OnFileExportSmoothPng(const ProblemState& state, QWidget* view, DialogProvider& dialogs);
void OnFileExportSmoothPng(const RecordedPicture& picture, QWidget* view, DialogProvider& dialogs);

// "BMP": the raster picture at the screen's depth on the clipboard.
void OnEditCopyBmp(const ProblemState& state, QWidget* view, DialogProvider& dialogs);
void OnEditCopyBmp(const RecordedPicture& picture, QWidget* view, DialogProvider& dialogs);
// "Metafile": the vector picture on the clipboard as image/svg+xml.
void OnEditCopyMetafile(const ProblemState& state, QWidget* view, DialogProvider& dialogs);
void OnEditCopyMetafile(const RecordedPicture& picture, QWidget* view, DialogProvider& dialogs);

}  // namespace quorlan
