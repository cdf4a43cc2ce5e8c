/*
 * Turns the view's export and copy commands into files or clipboard contents. Each public function
 * hands its state or recorded picture to a helper as a PictureSource, so both forms take the same
 * path. The helper runs inside guarded, reads size, colours and screen from the view, asks for a
 * path when there is a file to write, and draws off screen. SVG, PDF and PNG share exportFile and
 * draw while the file is being saved; the bitmap and the metafile are complete in memory before
 * the save starts. The copies make the whole picture first and touch the clipboard last.
 */
#include "output_qt/picture_commands.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QScreen>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forms_qt/dialog_provider.h"
#include "model/problem_state.h"
#include "output/dib_writer.h"
#include "output/emf_surface.h"
#include "output/export_file.h"
#include "output_qt/view_picture.h"
#include "plot_qt/ostream_device.h"
#include "plot_qt/picture_rendering.h"
#include "plot_qt/screen_reference.h"

namespace quorlan {
namespace {

const QString kAllFiles = QStringLiteral("All Files (*.*)");
const QString kCommandFailed = QStringLiteral("Command failed.");

// Shows the save dialog; empty when cancelled. The default extension is added
// here too, in case a dialog gave the name back as typed.
std::string askForFile(QWidget* view, DialogProvider& dialogs, const QString& proposedName,
                       const QStringList& filters, const QString& defaultSuffix) {
  SaveFileRequest request;
  request.caption = QStringLiteral("Save As");
  request.proposedName = proposedName;
  request.filters = filters;
  request.defaultSuffix = defaultSuffix;
  request.confirmOverwrite = true;
  const QString chosen = dialogs.getSaveFileName(view, request);
  if (chosen.isEmpty()) return {};
  // A cancelled dialog has already returned an empty path, which tells the caller to stop. A name
  // that holds a dot passes through unchanged, so an extension the dialog added is not added
  // twice.
  return withDefaultExtension(chosen.toStdString(), defaultSuffix.toStdString());
}

void showFailure(QWidget* view, DialogProvider& dialogs, const std::string& message) {
  dialogs.message(view, QMessageBox::Warning, QString::fromStdString(message));
}

// Runs a command so that nothing escapes it: an unexpected failure (no memory
// for the picture, say) ends in the program's general message.
void guarded(QWidget* view, DialogProvider& dialogs, const std::function<void()>& command) {
  try {
    command();
  } catch (...) {
    // Showing the message can throw as well, for instance when memory is short, so it has a try of
    // its own; an exception from it is dropped and the command ends silently.
    try {
      dialogs.message(view, QMessageBox::Warning, kCommandFailed);
    } catch (...) {
    }
  }
}

// The file exports in other formats: draw after the dialog, straight into the
// file being saved.
void exportFile(QWidget* view, DialogProvider& dialogs, const QString& proposedName, const QString& filter,
                const QString& suffix,
                const std::function<bool(QIODevice&, QSize, const PictureColors&, const QScreen*)>& write) {
  const std::string path = askForFile(view, dialogs, proposedName, {filter, kAllFiles}, suffix);
  if (path.empty()) return;
  // The size is read once the dialog has closed, so a window resized in the meantime is exported
  // at its new size. An empty size stops here, before saveExportFile is called, and leaves an
  // existing file untouched.
  const QSize size = pictureSize(view);
  if (size.isEmpty()) {
    showFailure(view, dialogs,
                "Could not draw the picture for " + path + ": the window has no area to draw.");
    return;
  }
  // Set from inside the callback, whose return value can only say that something failed. If the
  // save fails without running the callback, the flag stays false and the save's own message is
  // shown.
  bool drawingFailed = false;
  const auto failure = saveExportFile(path, [&](std::ostream& out) {
    // The writers take a QIODevice, so this one stands between them and the stream of the save.
    OstreamDevice device(out);
    const bool written = write(device, size, pictureColors(view), pictureScreen(view));
    // False with the stream still good means that the picture could not be drawn. False with a bad
    // stream means that the output failed, and then the save's message, such as the one for a full
    // disk, tells the user more.
    drawingFailed = !written && static_cast<bool>(out);
    return written;
  });
  if (failure)
    showFailure(view, dialogs, drawingFailed ? "Could not draw the picture for " + path + "." : *failure);
}

// The clipboard, or a message when there is none.
QClipboard* clipboardOrMessage(QWidget* view, DialogProvider& dialogs) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) dialogs.message(view, QMessageBox::Warning, kCommandFailed);
  return clipboard;
}

// A copy that the clipboard did not take is a failure, not a success.
void checkClipboardHolds(QWidget* view, DialogProvider& dialogs, const QClipboard& clipboard,
                         const std::function<bool(const QMimeData&)>& holdsPicture) {
  // The contents are read back because setImage and setMimeData return nothing that would show a
  // failure. Call this only after one of them.
  const QMimeData* held = clipboard.mimeData();
  if (held == nullptr || !holdsPicture(*held)) dialogs.message(view, QMessageBox::Warning, kCommandFailed);
}

// The commands, on whatever the picture is drawn from.

void exportBmp(const PictureSource& source, QWidget* view, DialogProvider& dialogs) {
  guarded(view, dialogs, [&] {
    // The picture is drawn before the dialog opens, as the window shows it now.
    const PictureColors colors = pictureColors(view);
    // The colours are read once and serve both the drawing and the palette below, so
    // makeDibPalette gets the same two colours the picture was drawn with, even if the view's
    // palette changes while the dialog is open.
    const QImage picture = renderPicture(source, pictureSize(view), colors);
    const std::string path =
        askForFile(view, dialogs, QStringLiteral("test.bmp"),
                   {QStringLiteral("BMP Files (*.bmp)"), QStringLiteral("DIB Files (*.dib)"), kAllFiles},
                   QStringLiteral("wtf"));
    // Cancel drops the finished picture; nothing has been written yet.
    if (path.empty()) return;
    if (auto failure =
            writeDib8File(toRgbImage(picture), path, makeDibPalette(colors.text, colors.background)))
      showFailure(view, dialogs, *failure);
  });
}

void exportMetafile(const PictureSource& source, QWidget* view, DialogProvider& dialogs) {
  guarded(view, dialogs, [&] {
    const std::string path =
        askForFile(view, dialogs, QStringLiteral("test.emf"),
                   {QStringLiteral("emf Files (*.emf)"), kAllFiles}, QStringLiteral("wtf"));
    if (path.empty()) return;
    // Recorded after the dialog, against the screen the view is on; the file is
    // only touched once the recording is complete.
    const EmfFrame frame = screenFrame(pictureSize(view), pictureScreen(view));
    // The frame is checked before recording because renderEmf answers a bad frame with an empty
    // byte list, which carries no reason to show and would be saved as an empty file.
    if (auto why = emfFrameError(frame)) {
      showFailure(view, dialogs, "Could not record the metafile " + path + ": " + *why);
      return;
    }
    const std::vector<uint8_t> bytes = renderEmf(source, frame, pictureColors(view));
    // The recording is complete, so this callback can fail only on output. That is why the save's
    // message is enough here, without the separate drawing message of exportFile.
    const auto failure = saveExportFile(path, [&](std::ostream& out) {
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      return static_cast<bool>(out);
    });
    if (failure) showFailure(view, dialogs, *failure);
  });
}

void exportSvg(const PictureSource& source, QWidget* view, DialogProvider& dialogs,
               const QString& documentTitle) {
  // The inner lambda holds source and documentTitle by reference. That works because exportFile
  // runs it, if at all, before it returns.
  guarded(view, dialogs, [&] {
    exportFile(view, dialogs, QStringLiteral("test.svg"), QStringLiteral("SVG Files (*.svg)"),
               QStringLiteral("svg"),
               [&](QIODevice& device, QSize size, const PictureColors& colors, const QScreen* screen) {
                 return writeSvg(device, source, size, colors, documentPictureMetadata(documentTitle),
                                 screenDotsPerInch(screen));
               });
  });
}

void exportPdf(const PictureSource& source, QWidget* view, DialogProvider& dialogs,
               const QString& documentTitle) {
  // Same path as the SVG export, with the same title metadata and screen resolution; only the
  // writer, the proposed name and the filter differ.
  guarded(view, dialogs, [&] {
    exportFile(view, dialogs, QStringLiteral("test.pdf"), QStringLiteral("PDF Files (*.pdf)"),
               QStringLiteral("pdf"),
               [&](QIODevice& device, QSize size, const PictureColors& colors, const QScreen* screen) {
                 return writePdf(device, source, size, colors, documentPictureMetadata(documentTitle),
                                 screenDotsPerInch(screen));
               });
  });
}

void exportPng(const PictureSource& source, QWidget* view, DialogProvider& dialogs, bool smooth = false) {
  guarded(view, dialogs, [&] {
    exportFile(view, dialogs, QStringLiteral("test.png"), QStringLiteral("PNG Files (*.png)"),
               QStringLiteral("png"),
               [&](QIODevice& device, QSize size, const PictureColors& colors, const QScreen*) {
                 const QImage image = renderPicture(source, size, colors, smooth);
                 // A null image returns false before a byte is written, so the stream is still
                 // good and exportFile reports a drawing failure instead of a file error. The
                 // screen argument goes unused because this picture is made from its pixel size
                 // alone.
                 return !image.isNull() && image.save(&device, "PNG");
               });
  });
}

void copyBmp(const PictureSource& source, QWidget* view, DialogProvider& dialogs) {
  guarded(view, dialogs, [&] {
    const QScreen* screen = pictureScreen(view);
    // Without a screen the depth counts as 32. The picture is drawn and checked before the
    // clipboard is touched, so a failed drawing leaves the earlier clipboard contents in place.
    const QImage image = atScreenDepth(renderPicture(source, pictureSize(view), pictureColors(view)),
                                       screen ? screen->depth() : 32);
    if (image.isNull()) {
      dialogs.message(view, QMessageBox::Warning, kCommandFailed);
      return;
    }
    QClipboard* clipboard = clipboardOrMessage(view, dialogs);
    if (clipboard == nullptr) return;
    clipboard->setImage(image);
    // The format is checked as an image, since setImage was given a QImage and not bytes under a
    // name of our own.
    checkClipboardHolds(view, dialogs, *clipboard, [](const QMimeData& held) { return held.hasImage(); });
  });
}

void copyMetafile(const PictureSource& source, QWidget* view, DialogProvider& dialogs) {
  guarded(view, dialogs, [&] {
    const QSize size = pictureSize(view);
    // The clipboard's vector picture keeps the description of the copied metafile.
    const PictureMetadata copied{QStringLiteral("ImageName"), QStringLiteral("Copy")};
    const QByteArray svg =
        renderSvg(source, size, pictureColors(view), copied, screenDotsPerInch(pictureScreen(view)));
    // renderSvg gives no bytes when the view has no area or the painter cannot start. Stopping
    // here keeps what the clipboard held before.
    if (svg.isEmpty()) {
      dialogs.message(view, QMessageBox::Warning, kCommandFailed);
      return;
    }
    QClipboard* clipboard = clipboardOrMessage(view, dialogs);
    if (clipboard == nullptr) return;
    // The unique_ptr owns the data until release, so an exception from setData frees it on the way
    // out to guarded.
    auto data = std::make_unique<QMimeData>();
    data->setData(QStringLiteral("image/svg+xml"), svg);
    clipboard->setMimeData(data.release());  // the clipboard owns it from here
    checkClipboardHolds(view, dialogs, *clipboard, [](const QMimeData& held) {
      return held.hasFormat(QStringLiteral("image/svg+xml"));
    });
  });
}

}  // namespace

// The state becomes a temporary PictureSource that lives until exportBmp returns. The dialog is
// open within that call, so the state or the recorded picture must stay alive for the whole
// command.
void OnFileExportBmp(const ProblemState& state, QWidget* view, DialogProvider& dialogs) {
  exportBmp(state, view, dialogs);
}
void OnFileExportBmp(const RecordedPicture& picture, QWidget* view, DialogProvider& dialogs) {
  exportBmp(picture, view, dialogs);
}

void OnFileExportMetafile(const ProblemState& state, QWidget* view, DialogProvider& dialogs) {
  exportMetafile(state, view, dialogs);
}
void OnFileExportMetafile(const RecordedPicture& picture, QWidget* view, DialogProvider& dialogs) {
  exportMetafile(picture, view, dialogs);
}

void OnFileExportSvg(const ProblemState& state, QWidget* view, DialogProvider& dialogs) {
  // Without a title from the caller an empty one is passed on, the same as for a document that has
  // none.
  exportSvg(state, view, dialogs, QString());
}
void OnFileExportSvg(const RecordedPicture& picture, QWidget* view, DialogProvider& dialogs) {
  exportSvg(picture, view, dialogs, QString());
}
void OnFileExportSvg(const ProblemState& state, QWidget* view, DialogProvider& dialogs,
                     const QString& documentTitle) {
  exportSvg(state, view, dialogs, documentTitle);
}
void OnFileExportSvg(const RecordedPicture& picture, QWidget* view, DialogProvider& dialogs,
                     const QString& documentTitle) {
  exportSvg(picture, view, dialogs, documentTitle);
}

void OnFileExportPdf(const ProblemState& state, QWidget* view, DialogProvider& dialogs) {
  exportPdf(state, view, dialogs, QString());
}
void OnFileExportPdf(const RecordedPicture& picture, QWidget* view, DialogProvider& dialogs) {
  exportPdf(picture, view, dialogs, QString());
}
void OnFileExportPdf(const ProblemState& state, QWidget* view, DialogProvider& dialogs,
                     const QString& documentTitle) {
  exportPdf(state, view, dialogs, documentTitle);
}
void OnFileExportPdf(const RecordedPicture& picture, QWidget* view, DialogProvider& dialogs,
                     const QString& documentTitle) {
  exportPdf(picture, view, dialogs, documentTitle);
}

void OnFileExportPng(const ProblemState& state, QWidget* view, DialogProvider& dialogs) {
  exportPng(state, view, dialogs);
}
void OnFileExportPng(const RecordedPicture& picture, QWidget* view, DialogProvider& dialogs) {
  exportPng(picture, view, dialogs);
}

void OnFileExportSmoothPng(const ProblemState& state, QWidget* view, DialogProvider& dialogs) {
  // The last argument asks for antialiased drawing; the dialog, the proposed name and the error
  // handling are those of the plain PNG.
  exportPng(state, view, dialogs, true);
}
void OnFileExportSmoothPng(const RecordedPicture& picture, QWidget* view, DialogProvider& dialogs) {
  exportPng(picture, view, dialogs, true);
}

void OnEditCopyBmp(const ProblemState& state, QWidget* view, DialogProvider& dialogs) {
  copyBmp(state, view, dialogs);
}
void OnEditCopyBmp(const RecordedPicture& picture, QWidget* view, DialogProvider& dialogs) {
  copyBmp(picture, view, dialogs);
}

void OnEditCopyMetafile(const ProblemState& state, QWidget* view, DialogProvider& dialogs) {
  copyMetafile(state, view, dialogs);
}
void OnEditCopyMetafile(const RecordedPicture& picture, QWidget* view, DialogProvider& dialogs) {
  copyMetafile(picture, view, dialogs);
}

}  // namespace quorlan
