// The flow-net picture drawn off screen, once for each kind of target: a raster
// image, an SVG document, a PDF page the picture's size and a metafile. The
// window's exports and clipboard, printing (printed_page.h) and the batch command
// all draw through these, so a picture comes out the same wherever it goes.
//
// Each target is filled white before the picture is drawn, as the exported
// bitmap always was; the view's own background colour is for the window and
// the printed page only.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>
#include <vector>

#include "output/emf_surface.h"
#include "output/rgb_image.h"
#include "plot/flow_net_drawing.h"
#include "plot_qt/picture_source.h"

class QIODevice;
class QPdfWriter;

namespace quorlan {

// The title and description an SVG or PDF document carries.
struct PictureMetadata {
  QString title;
  QString description;
};

inline constexpr const char* kUntitledPicture = "Untitled";
inline constexpr const char* kPictureDescription = "QUORLAN flow net";

// What the picture of a document says about itself: the document's title
// ("Untitled" when it has none) and "QUORLAN flow net". The metafile keeps its
// own description (renderEmf).
PictureMetadata documentPictureMetadata(const QString& documentTitle);

// The picture on a white image of `size` (RGB32), antialiased when smooth; a null
// image when the size is empty or there is no memory for it.
QImage renderPicture(const PictureSource& source, QSize size, const PictureColors& colors = {},
                     bool smooth = false);

// The image's pixels as the bitmap writer takes them.
RgbImage toRgbImage(const QImage& image);

// The picture as an SVG document of `size` pixels (viewBox in pixels, width and
// height in millimetres at `dotsPerInch`), written to the open `device`. false
// when the size is empty or the drawing could not be completed.
bool writeSvg(QIODevice& device, const PictureSource& source, QSize size, const PictureColors& colors,
              const PictureMetadata& metadata, int dotsPerInch);
// The same document in memory; empty on failure.
QByteArray renderSvg(const PictureSource& source, QSize size, const PictureColors& colors,
                     const PictureMetadata& metadata, int dotsPerInch);

// The picture as a one-page PDF whose page is the picture's size at
// `dotsPerInch`, without margins: an exported picture, as opposed to the printed
// landscape page of printed_page.h. false when the size is empty or the drawing
// failed.
bool writePdf(QIODevice& device, const PictureSource& source, QSize size, const PictureColors& colors,
              const PictureMetadata& metadata, int dotsPerInch);

// Title, description and creator of a PDF document: the title in the document
// information, title and description in its XMP metadata (dc:title,
// dc:description), where PDF keeps a description.
void setPdfMetadata(QPdfWriter& writer, const PictureMetadata& metadata);

// The picture recorded into a metafile described "TORVA" / "save", the bytes the
// metafile export writes; empty when emfFrameError refuses the frame.
std::vector<uint8_t> renderEmf(const PictureSource& source, const EmfFrame& frame,
                               const PictureColors& colors);

}  // namespace quorlan
