/*
 * Checks a request for a picture file, picks the drawing routine for its type and turns a failure
 * into one message. The png, svg and pdf branches share savePicture, which wraps the stream of
 * saveFileAtomically in a QIODevice; the drawing runs inside that callback, after the checks on
 * type and size. The bitmap and metafile functions go around it and return their writers' messages
 * unchanged.
 */
#include "plot_qt/picture_files.h"

#include <QFileInfo>
#include <functional>

#include "model/safe_save.h"
#include "output/dib_writer.h"
#include "output/emf_surface.h"
#include "plot_qt/ostream_device.h"
#include "plot_qt/picture_rendering.h"
#include "plot_qt/printed_page.h"
#include "plot_qt/screen_reference.h"

namespace quorlan {
namespace {

// Largest side accepted, in pixels. At four bytes a pixel the biggest image takes 16384 x 16384 x
// 4 bytes, or 1 GiB.
constexpr int kMaxSide = 16384;
// The resolution an SVG file declares its millimetre size at when no screen is
// asked (Qt's own default for SVG documents).
constexpr int kSvgFileDotsPerInch = 72;

std::string quoted(const std::string& path) {
  return "\"" + path + "\"";
}

// The system's reason from a failed save's message, which names the file itself.
std::string reasonOf(const std::string& saveMessage, const std::string& path) {
  // Has to match the wording of saveFileAtomically to be cut off: 'Could not write "a.png": disk
  // full' gives "disk full". A message that starts differently is passed on whole.
  const std::string prefix = "Could not write " + quoted(path) + ": ";
  return saveMessage.rfind(prefix, 0) == 0 ? saveMessage.substr(prefix.size()) : saveMessage;
}

PictureMetadata metadataOf(const PictureFileOptions& options) {
  PictureMetadata metadata = documentPictureMetadata(QString::fromStdString(options.title));
  // An empty description keeps the default already filled in.
  if (!options.description.empty()) metadata.description = QString::fromStdString(options.description);
  return metadata;
}

// Saves what `draw` writes into the device; a drawing that fails on a sound
// stream is told apart from a file that cannot be written.
std::optional<std::string> savePicture(const std::string& path, const std::function<bool(QIODevice&)>& draw) {
  bool drawingFailed = false;
  const std::optional<std::string> failure = saveFileAtomically(path, [&](std::ostream& out) {
    OstreamDevice device(out);
    const bool drawn = draw(device);
    // Read while the stream still exists: if it has failed too, the file is to blame and the
    // save's reason is reported instead.
    drawingFailed = !drawn && static_cast<bool>(out);
    return drawn;
  });
  if (!failure) return std::nullopt;
  if (drawingFailed) return "Cannot write the picture " + quoted(path) + ": drawing failed.";
  return "Cannot write the picture " + quoted(path) + ": " + reasonOf(*failure, path);
}

}  // namespace

std::optional<std::string> writePictureFile(const PictureSource& picture, const std::string& path, int width,
                                            int height) {
  PictureFileOptions options;
  options.width = width;
  options.height = height;
  return writePictureFile(picture, path, options);
}

std::optional<std::string> writePictureFile(const PictureSource& picture, const std::string& path,
                                            const PictureFileOptions& options) {
  // The suffix is what follows the last dot, so "net.v2.PNG" is a png; a name without a dot gives
  // an empty suffix and is refused.
  const QString type = QFileInfo(QString::fromStdString(path)).suffix().toLower();
  if (type != "png" && type != "svg" && type != "pdf")
    return "Cannot write the picture " + quoted(path) + ": unknown file type (use .png, .svg or .pdf).";
  if (options.width < 1 || options.height < 1 || options.width > kMaxSide || options.height > kMaxSide)
    return "Cannot write the picture " + quoted(path) + ": the size " + std::to_string(options.width) +
           " x " + std::to_string(options.height) + " is not between 1 and " + std::to_string(kMaxSide) +
           " pixels.";

  const QSize size(options.width, options.height);
  const PictureMetadata metadata = metadataOf(options);
  const PictureColors colors;  // black on white
  if (type == "png")
    return savePicture(path, [&](QIODevice& device) {
      // A null image has written nothing, so the stream is still sound and the message says that
      // drawing failed.
      const QImage image = renderPicture(picture, size, colors, options.smooth);
      return !image.isNull() && image.save(&device, "PNG");
    });
  if (type == "svg")
    return savePicture(path, [&](QIODevice& device) {
      return writeSvg(device, picture, size, colors, metadata, kSvgFileDotsPerInch);
    });
  // The page is A4 whatever the options say: width and height must pass the check above but do not
  // shape a pdf.
  return savePicture(path,
                     [&](QIODevice& device) { return writePrintedPdf(device, picture, colors, metadata); });
}

std::optional<std::string> writeBitmapPictureFile(const PictureSource& picture, const std::string& path,
                                                  int width, int height) {
  // Null for a side of zero or less as well as for lack of memory.
  const QImage image = renderPicture(picture, QSize(width, height));
  if (image.isNull())
    return "Could not draw the picture of " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels.";
  return writeDib8File(toRgbImage(image), path);
}

std::optional<std::string> writeMetafilePictureFile(const PictureSource& picture, const std::string& path,
                                                    int width, int height) {
  // The metafile writer takes a drawing function, so the source, of whatever kind, is wrapped in
  // one.
  const PictureDrawing drawing = [&picture](DrawingSurface& surface, const PictureColors& colors) {
    picture.draw(surface, colors);
  };
  return writeEmfFile(drawing, path, screenFrame(QSize(width, height), displayScreen()));
}

}  // namespace quorlan
